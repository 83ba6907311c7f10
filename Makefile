# The project's entry points. `make run` and `make test` are all a newcomer needs.
JOBS ?= $(shell nproc)
BUILD ?= build
RELEASE ?= build/release
RUNBUILD ?= build/run
FUZZBUILD ?= build-fuzz

.PHONY: help deps configure build run test release bench fuzz format clean

help:
	@echo "make run     install missing packages, build Release into $(RUNBUILD), start the dev server"
	@echo "             and the client (ARGS=\"...\" passes options to the client)"
	@echo "make test    install missing packages, build (Debug, sanitizers) and run every test"
	@echo "make release build the Release configuration (benchmarks included) into $(RELEASE)"
	@echo "make bench   build Release and run every benchmark program (figure lines at the end)"
	@echo "make fuzz    build the libFuzzer targets with clang into $(FUZZBUILD)"
	@echo "make format  format every C++ file with the project's .clang-format"
	@echo "make assets  regenerate the pictures and sounds under assets/"

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/assets.sh $(BUILD)

# A Release build of its own: a player gets the fast client without the
# sanitizers of the Debug build that make test uses.
run: deps
	@cmake -S . -B $(RUNBUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RUNBUILD) -j $(JOBS) --target mahjong mahjong-devserver assetgen
	@scripts/assets.sh $(RUNBUILD)
	@scripts/run.sh $(RUNBUILD)/bin $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

release: deps
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

bench: release
	@set -e; for b in $(RELEASE)/bin/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DMAHJONG_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS)
	@echo "fuzz targets are in $(FUZZBUILD)/bin (run one as: $(FUZZBUILD)/bin/fuzz_NAME fuzz/fuzz_NAME/corpus)"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(FUZZBUILD)

# Regenerates every picture and sound under assets/ from tools/assetgen/defs/
# (make build does it by itself when the generator's inputs changed).
.PHONY: assets
assets: configure
	@cmake --build $(BUILD) -j $(JOBS) --target assetgen && scripts/assets.sh --force $(BUILD)
