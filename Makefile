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

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

play: all
	$(BUILD)/quorvan LOCAL

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) $(CTEST_FLAGS)

clean:
	rm -rf $(BUILD)
