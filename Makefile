# Two entry points: `make run` starts the app on its embedded backend, `make test` runs every test.
PRESET ?= release

.PHONY: deps build run test test-debug bench lint clean

deps:
	bash scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --parallel

run: build
	./build/$(PRESET)/src/orvek-pos

test: build
	# The views against the controllers' types: a wrong-typed or unknown import fails here.
	cmake --build --preset $(PRESET) --target all_qmllint
	ctest --preset $(PRESET)

test-debug:
	$(MAKE) test PRESET=debug

bench: build
	for b in build/$(PRESET)/bench/bench_*; do "$$b"; done

lint: build
	cmake --build --preset $(PRESET) --target all_qmllint

clean:
	rm -rf build
