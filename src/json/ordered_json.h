#pragma once

// The one JSON type of the wire and of stored documents. Every translation unit that used
// nlohmann's templates would otherwise compile them again; they are compiled once, in
// ordered_json.cpp, and the declarations below let the others inline what they need and emit
// nothing else. Headers that only pass JSON around include ordered_json_fwd.h instead.

#include "json/ordered_json_fwd.h"

#include <nlohmann/json.hpp>

#include <string>

#define ORVEK_JSON_INSTANCES(kind)                                                                 \
    kind class nlohmann::basic_json<nlohmann::ordered_map>;                                        \
    kind struct nlohmann::ordered_map<std::string, nlohmann::ordered_json, std::less<>,           \
                                      std::allocator<std::pair<const std::string, nlohmann::ordered_json>>>; \
    kind class nlohmann::detail::iter_impl<const nlohmann::ordered_json>;                          \
    kind class nlohmann::detail::serializer<nlohmann::ordered_json>;                               \
    kind class nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>;                      \
    kind class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::ordered_json>;             \
    kind class nlohmann::detail::lexer<nlohmann::ordered_json,                                     \
        nlohmann::detail::iterator_input_adapter<const char *>>;                                   \
    kind class nlohmann::detail::parser<nlohmann::ordered_json,                                    \
        nlohmann::detail::iterator_input_adapter<const char *>>;                                   \
    kind class nlohmann::detail::lexer<nlohmann::ordered_json,                                     \
        nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;                    \
    kind class nlohmann::detail::parser<nlohmann::ordered_json,                                    \
        nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;

ORVEK_JSON_INSTANCES(extern template)
