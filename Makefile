# The two everyday commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# The end-to-end tests spend most of their time waiting on the door's own pauses, so
# more of them run at once than there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 3 )))
CMAKE_FLAGS ?=
CTEST_FLAGS ?=
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),-G Ninja,)

.PHONY: all play test configure clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# A new build directory is configured; given CMAKE_FLAGS, an existing one takes them too.
configure:
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); \
	elif [ -n "$(CMAKE_FLAGS)" ]; then \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS); \
	fi

# Only what the game needs: no tests, no benchmarks.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target quorvan
	$(BUILD)/quorvan LOCAL

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) $(CTEST_FLAGS)

clean:
	rm -rf $(BUILD)
