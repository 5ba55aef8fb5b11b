# SPDX-License-Identifier: Apache-2.0
# The two entry points of the README, plus helpers.
BUILD_DIR ?= build
# The package is built apart, without the tests and benchmarks it does not ship.
DEB_DIR ?= build-deb
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: all deps configure build run test bench install deb clean format

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what it runs: the app, lettrix-ocr beside it, and the Latin model they read with.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target lettrix lettrix-ocr latin_model
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then echo "make run: no display (neither WAYLAND_DISPLAY nor DISPLAY is set); Lettrix needs a Wayland or an X11 session" >&2; exit 1; fi
	$(BUILD_DIR)/lettrix

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: build
	scripts/run-bench $(BUILD_DIR)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

deb: deps
	cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLETTRIX_BUILD_TESTS=OFF -DLETTRIX_BUILD_BENCH=OFF
	cmake --build $(DEB_DIR) -j $(JOBS)
	rm -f $(DEB_DIR)/lettrix_*.deb
	cd $(DEB_DIR) && cpack
	@echo "Install it with: sudo apt install ./$$(ls $(DEB_DIR)/lettrix_*.deb)"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(DEB_DIR)
