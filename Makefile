# The two set-up commands of the suite: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: deps configure build run test asan-test clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-editor.sh $(BUILD)/suite

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

# The windowless libraries and their tests under AddressSanitizer and UBSan.
asan-test: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_GUI=OFF -DSUITE_SANITIZE=ON > /dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest -j $(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD) build-asan
