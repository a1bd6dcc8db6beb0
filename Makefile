# The two everyday commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# The end-to-end tests spend most of their time waiting on the door's own pauses, so
# more of them run at once than there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 3 )))
CMAKE_FLAGS ?=
CTEST_FLAGS ?=
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),-G Ninja,)
# What the game needs to build, and what the tests need besides (QUORVAN_NO_INSTALL=1
# skips the check).
PLAY_PACKAGES := build-essential cmake pkg-config libncurses-dev
TEST_PACKAGES := $(PLAY_PACKAGES) libgtest-dev

PREFIX ?= /usr/local

.PHONY: all play test configure clean play-packages test-packages install deb

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# A new build directory is configured; given CMAKE_FLAGS, an existing one takes them too.
configure:
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); \
	elif [ -n "$(CMAKE_FLAGS)" ]; then \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS); \
	fi

play-packages:
	@[ -n "$(QUORVAN_NO_INSTALL)" ] || tools/ensure-packages "to build the game" $(PLAY_PACKAGES)

test-packages:
	@[ -n "$(QUORVAN_NO_INSTALL)" ] || tools/ensure-packages "to build and run the tests" $(TEST_PACKAGES)

# Only what the game needs: no tests, no benchmarks, no test framework.
play: play-packages configure
	cmake --build $(BUILD) -j $(JOBS) --target quorvan
	$(BUILD)/quorvan LOCAL

# The tests are built whenever GoogleTest is found; a build directory first made without it
# is configured again once it is there.
test: test-packages configure
	@grep -q '^QUORVAN_TESTS_BUILT:INTERNAL=ON' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) $(CTEST_FLAGS)

# The programs, their manual pages, the sysop guide and the samples under PREFIX, and the
# kit for door authors: its headers, libquorvan-kit.a, its pkg-config file and CMake package
# (DESTDIR is honoured, as cmake --install does).
INSTALLED_TARGETS := quorvan quorvan-league quorvan_kit_library quorvan_test_kit_library
install: play-packages configure
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS)
	cmake --install $(BUILD) --prefix $(PREFIX)

# The same as Debian packages: $(BUILD)/quorvan_<version>_<arch>.deb, and the kit's
# $(BUILD)/libquorvan-kit-dev_<version>_<arch>.deb
deb: play-packages configure
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS)
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
