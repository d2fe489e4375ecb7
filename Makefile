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

# Every library, program and test under AddressSanitizer and UBSan; the widget tests run
# headless. Leak reports of system libraries are suppressed (cmake/lsan-suppressions.txt),
# for the programs the tests start too.
asan-test: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_GUI=ON -DSUITE_SANITIZE=ON > /dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan-suppressions.txt ctest -j $(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD) build-asan
