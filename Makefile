# The two commands of the README, and a few for developers.
#   make run [ARGS="..."]   set up, build, show the sales sample or run tessary-cli
#   make test               set up, build (Release with assertions), run every test
#   make test-asan          the same tests under AddressSanitizer and UBSan
#   make test-desktop-asan  the desktop program's process suites under both sanitizers
#   make bench              build the benchmarks (run them from build/release/bench);
#                           `make build` and `make test` leave them out
#   make fuzz [FUZZ_SECONDS=60]  build the fuzz targets with clang and run each (not part of test)
#   make format             clang-format every source file

BUILD       ?= build/release
ASAN_BUILD  ?= build/asan
DESKTOP_ASAN_BUILD ?= build/asan-desktop
JOBS        ?= $(shell nproc)
CLI         := $(BUILD)/apps/tessary-cli/tessary-cli
# Assertions stay on (no -DNDEBUG). Debug information is left out: it costs
# about 7% of every compile and doubles the build's size on disk; configure a
# build with RELEASE_FLAGS="-O2 -g1" for line tables in gdb and perf.
RELEASE_FLAGS ?= -O2
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$(RELEASE_FLAGS)"

FUZZ_BUILD   ?= build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all setup build run test test-asan test-desktop-asan bench fuzz format clean

all: build

setup:
	@bash scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

# The build's progress is shown only when it fails, so that `make run` prints
# just what the program prints. Without ARGS it builds the sales sample into a
# temporary workbook and shows its summary and its first sheet.
run: setup $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD)/last-build.log 2>&1 || { cat $(BUILD)/last-build.log; exit 1; }
ifneq ($(strip $(ARGS)),)
	@$(CLI) $(ARGS)
else
	@tmp=$$(mktemp -d) && trap 'rm -rf "$$tmp"' EXIT && \
	  { $(CLI) run --sample sales --quiet --out "$$tmp/sales.xlsx" 2> "$$tmp/run.log" || \
	    { cat "$$tmp/run.log" >&2; exit 1; }; } && \
	  $(CLI) info "$$tmp/sales.xlsx" && echo && \
	  $(CLI) cat "$$tmp/sales.xlsx"
endif

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | setup
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DVARNELL_SANITIZE=ON -DVARNELL_BENCH=OFF

test-asan: setup $(ASAN_BUILD)/build.ninja
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The window under AddressSanitizer and UBSan, driven by real X input: only
# the programs and their process tests are built (no library's tests), at
# -O1: the checks need no more, and it compiles in less time than -O2. The
# suites a person's session goes through: typing (on other keyboard layouts
# too, AltGr and the Ctrl table among them), keys and the layer they go to,
# the pointer and wheel, dialogs and windows, every control reaching what it
# names, actions an agent races, and saves that wait on a stalled disk while
# the frames go on. Frames are slow here, so these suites also show that
# input handled late still goes where the person meant it; the chords a
# pane leaves to the workbook, pop-ups a click outside closes, clicks in an
# entry, whole lines extended, typed numbers and the shortcuts tooltips name.
# One suite a line, so that branches adding suites do not collide.
DESKTOP_ASAN_SUITE_NAMES := \
  Interaction \
  Keyboard \
  KeyboardFocus \
  KeyboardReach \
  KeyLayers \
  LayoutTyping \
  AltGrFields \
  AltGrObjects \
  CtrlTable \
  PersonTyping \
  BoundActions \
  GridKeys \
  GridMouse \
  Wheel \
  Dialog \
  WorkbookWindows \
  ControlReach \
  SaveStalledDisk \
  PasswordOpenStalledDisk \
  FormulaBarView \
  RecentFiles \
  TypedEntry \
  SaveFolderLock \
  LongCalculation \
  TypedDialog \
  PaneChords \
  PopupOutsideClick \
  EditorClicks \
  WholeLines \
  TypedNumbers \
  ShownShortcuts \
  ObjectKeys
empty :=
space := $(empty) $(empty)
DESKTOP_ASAN_SUITES := ^tessary/($(subst $(space),|,$(strip $(DESKTOP_ASAN_SUITE_NAMES))))ProcessTest$$

$(DESKTOP_ASAN_BUILD)/build.ninja: | setup
	cmake -S . -B $(DESKTOP_ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1" \
	  -DVARNELL_SANITIZE=ON -DVARNELL_BENCH=OFF

test-desktop-asan: setup $(DESKTOP_ASAN_BUILD)/build.ninja
	@cmake --build $(DESKTOP_ASAN_BUILD) -j $(JOBS) --target tessary_tests
	cd $(DESKTOP_ASAN_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -R '$(DESKTOP_ASAN_SUITES)'

bench: setup $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target bench

fuzz: setup
	@bash scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs -r clang-format -i

clean:
	rm -rf build
