# The two commands a newcomer types: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
RUN_ARGS ?=
BENCH_ARGS ?=

.PHONY: all setup configure build run test bench balance clean

all: build

setup:
	@tools/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/kiclash $(RUN_ARGS)

test: build
	@cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j $(JOBS)

# The windowed benchmarks need a display: without one they run under xvfb-run when it is installed.
bench: build
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a -s "-screen 0 1280x720x24" $(BUILD_DIR)/bench $(BENCH_ARGS); \
	else $(BUILD_DIR)/bench $(BENCH_ARGS); fi

# The balance run: every ordered pair of fighters at power levels 0 and 1, computer against
# computer at the medium row; writes docs/balance/winrates_level<L>.csv and .png. Not part of
# `make test`.
BALANCE_ARGS ?= --fights 6 -j 2
BALANCE_LEVELS ?= 0 1
balance: build
	@for level in $(BALANCE_LEVELS); do \
		$(BUILD_DIR)/kiclash-balance --out docs/balance --level $$level $(BALANCE_ARGS) || exit $$?; \
	done

clean:
	rm -rf $(BUILD_DIR)
