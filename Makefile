# The user's entry points. README names two: `make demo` and `make check`.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
PACKAGE_DIR ?= build-deb
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DDRAVIK_WERROR=ON
endif

.PHONY: all deps configure build check demo bench windows windows-check asan-build asan-check fuzz package package-check format clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

check: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 600

demo: build
	@bash scripts/demo $(BUILD_DIR)

# bench_live_wine among them runs the Windows build under wine when
# $(WINDOWS_DIR) has one (make windows), and says it skipped otherwise.
bench: build
	@DRAVIK_WINDOWS_BUILD=$(abspath $(WINDOWS_DIR)) bash scripts/bench $(BUILD_DIR)

# Built with clang and the address and undefined-behaviour sanitizers, with
# the fuzz targets.
asan-build: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DDRAVIK_SANITIZE=ON -DDRAVIK_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)

# Unit and end-to-end tests again under the sanitizers (the e2e tests run
# the sanitized program and simulator).
asan-check: asan-build
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS) -L 'unit|e2e' --timeout 600

# Every fuzz target for FUZZ_SECONDS each (FUZZ_PARALLEL of them side by
# side), built optimised with the sanitizers in a build of its own.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDRAVIK_SANITIZE=ON -DDRAVIK_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	bash scripts/fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

# The Debian package from debian/, built from a clean copy of the tree with
# dpkg-buildpackage (tests off: `make check` runs them):
# $(PACKAGE_DIR)/dravik_VERSION_ARCH.deb and its -dbgsym, and the source
# package beside them.
package: deps
	@bash scripts/build-package $(PACKAGE_DIR) $(JOBS)

# The package as Debian's tools see it (lintian on the source and binary
# packages, its contents), the autopkgtest run against the unpacked package,
# and a second build in another folder that must give the same bytes.
package-check: package
	@bash scripts/check-package $(PACKAGE_DIR) $(JOBS)

# The Windows programs, cross-built with mingw-w64 in their own folder; the
# tools that make their fonts and resource file run from the Linux build.
# The result is $(WINDOWS_DIR)/dravik-windows.zip, unpacked and run as it is.
WINDOWS_DIR ?= build-windows
windows: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target fontconv make_logo dravik-uirc
	cmake -S . -B $(WINDOWS_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DDRAVIK_WERROR=ON -DDRAVIK_HOST_BUILD=$(abspath $(BUILD_DIR))
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	rm -rf $(WINDOWS_DIR)/dravik $(WINDOWS_DIR)/dravik-windows.zip
	mkdir -p $(WINDOWS_DIR)/dravik
	cp -r $(WINDOWS_DIR)/bin/*.exe $(WINDOWS_DIR)/bin/dravik.UIR $(WINDOWS_DIR)/bin/fonts $(WINDOWS_DIR)/bin/docs $(WINDOWS_DIR)/dravik/
	cd $(WINDOWS_DIR) && zip -q -r -X dravik-windows.zip dravik

# dravik.exe under wine, headless, against dravik-sim through a COM port,
# checked against the Linux program run with the same script and instrument.
windows-check: windows
	timeout 600 bash scripts/windows-check $(BUILD_DIR) $(WINDOWS_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(PACKAGE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR)
