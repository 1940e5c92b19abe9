# The two entry points: `make run` and `make test`. Both install what is missing first.
ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
JOBS ?= $(shell nproc)
# VF_WERROR=ON turns compiler warnings into errors (CI); a developer's build keeps them warnings,
# so a newer compiler elsewhere does not stop `make run`. Passed on every configure so that an
# earlier setting does not linger in the cache.
VF_WERROR ?= OFF
# VF_SHUFFLED=ON runs every test program once whole, its cases shuffled, instead of one case per
# ctest entry (CI): see tests/CMakeLists.txt.
VF_SHUFFLED ?= OFF
# Extra arguments for ninja in build-test (scripts/ci-time.sh passes "-d stats").
NINJA_ARGS ?=

export CCACHE_BASEDIR := $(ROOT)
export CCACHE_NOHASHDIR := 1
export CCACHE_DIR ?= $(HOME)/.cache/vestiform-ccache
export CCACHE_MAXSIZE ?= 20G

# Settings every test process sees; the tests point HOME and XDG_* at folders of their own.
# The sanitizers' run-time options of the test run, in one place. Stack use-after-return checking
# stays off, as gcc's runtime has it by default (pinned, so that no other runtime's default
# switches it on unnoticed): it gives every call with an address-taken local a frame on the heap,
# in each of the thousands of test processes. The quarantine of freed blocks is 64 MB instead of
# 256: a test that allocates and frees planes otherwise keeps faulting in fresh pages (a third of
# the processor time of such a test); a use-after-free is still caught unless over 64 MB were
# freed between the free and the use. The product libraries' undefined-behaviour checks end in a
# trap instruction (CMakeLists.txt says why): handle_sigill has the sanitizer print its stack.
TEST_ENV := QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0:detect_stack_use_after_return=0:quarantine_size_mb=64:handle_sigill=1 \
	LSAN_OPTIONS=suppressions=$(ROOT)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps run window pictures test build-test build-release bench tsan clean
all: build-release

deps:
	@$(ROOT)/scripts/install-deps.sh

build-release: deps
	cmake -S $(ROOT) -B $(ROOT)/build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVF_BUILD_TESTS=OFF -DVF_WERROR=$(VF_WERROR)
	cmake --build $(ROOT)/build/release -j $(JOBS)

# The two compilers build one each: the test configuration with clang 14, the fuzz targets'
# compiler (scripts/fuzz.sh), so that every test run proves the tree and the fuzz targets (their
# corpus replays, tests/fuzz/) build under clang without a warning; Release with gcc.
TEST_COMPILERS := -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

build-test: deps
	cmake -S $(ROOT) -B $(ROOT)/build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVF_SANITIZE=ON -DVF_SHARED_LIBS=ON -DVF_WERROR=$(VF_WERROR) \
		-DVF_SHUFFLED_TESTS=$(VF_SHUFFLED) $(TEST_COMPILERS)
	cmake --build $(ROOT)/build/test -j $(JOBS) $(if $(NINJA_ARGS),-- $(NINJA_ARGS))

# SCENE=FILE MASK=FILE TEXTURE=zipframe://Folder/Name choose the document, selection and texture.
run: build-release
	@SCENE="$(SCENE)" MASK="$(MASK)" TEXTURE="$(TEXTURE)" $(ROOT)/scripts/run-demo.sh $(ROOT)/build/release

# The filter with its window, end to end, under xvfb-run; pictures and results in build/release/window/.
window: build-release
	@$(ROOT)/scripts/window-demo.sh $(ROOT)/build/release

# Before/after pictures of the sample scenes under build/release/pictures/.
pictures: build-release
	@$(ROOT)/scripts/pictures.sh $(ROOT)/build/release

# The layer check runs first: an include that reaches a higher floor fails the run by itself.
test: build-test
	python3 $(ROOT)/scripts/check-layers.py
	cd $(ROOT)/build/test && env $(TEST_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --output-on-failure -j $(JOBS) --timeout 600

# Storage and job-pool concurrency tests under ThreadSanitizer.
tsan: deps
	$(ROOT)/scripts/tsan.sh

bench: deps
	$(ROOT)/scripts/bench.sh

clean:
	rm -rf $(ROOT)/build
