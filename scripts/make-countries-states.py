#!/usr/bin/env python3
"""Writes assets/helps/countries_states.json from Debian's iso-codes tables.

Each country carries its first-level subdivisions (states, provinces, regions …),
so the store details form and the backend check the same list. Flags are drawn
by the application itself, so "flag_url" stays empty.
"""
import json
import sys
import unicodedata

ISO = "/usr/share/iso-codes/json/"


def plain(name):
    # "Bihār" is written "Bihar" on every form a shop fills in.
    decomposed = unicodedata.normalize("NFKD", name)
    return "".join(c for c in decomposed if not unicodedata.combining(c))


def main(out_path):
    countries = json.load(open(ISO + "iso_3166-1.json"))["3166-1"]
    subdivisions = json.load(open(ISO + "iso_3166-2.json"))["3166-2"]
    states = {}
    for entry in subdivisions:
        if entry.get("parent"):
            continue  # only the first level
        states.setdefault(entry["code"].split("-")[0], []).append(plain(entry["name"]))
    result = []
    for country in sorted(countries, key=lambda c: c.get("common_name", c["name"])):
        code = country["alpha_2"]
        name = country.get("common_name", country["name"])
        result.append({
            "name": name,
            "flag_url": "",
            # A country without subdivisions is its own only state, so its shops can sign up.
            "states": sorted(set(states.get(code, []))) or [plain(name)],
            "iso_code": code,
        })
    with open(out_path, "w", encoding="utf-8") as out:
        json.dump(result, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/helps/countries_states.json")
