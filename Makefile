# The two entry points: `make run` starts the game, `make test` runs every test.
# Both install missing Debian packages first (scripts/setup-deps.sh).
JOBS ?= $(shell nproc)

.PHONY: setup run test test-ungated build-debug build-release asan build-asan monkey crashtest fuzz clean screenshots

setup:
	@bash scripts/setup-deps.sh

build-release: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

run: build-release
	@bash scripts/run-game.sh build/release

test: build-debug
	@ctest --preset debug -j $(JOBS)

# The one-tap form's store paths (the store page opens without the grown-ups' check): the
# debug build links its test binaries and a game binary of that form too, label "onetap".
# `make test` runs them with the rest; this runs only them. (`cmake --preset ungated`
# configures a build whose game itself is the one-tap form.)
test-ungated: build-debug
	@ctest --preset debug -j $(JOBS) -L onetap

build-asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

asan: build-asan
	@ctest --preset asan -j $(JOBS)

# Seeded random input over every screen of the sanitizer build (scripts/monkey.sh).
MONKEY_SEEDS ?= 3
MONKEY_EVENTS ?= 10000
monkey: build-asan
	@bash scripts/monkey.sh build/asan $(MONKEY_SEEDS) $(MONKEY_EVENTS)

# SIGKILL during picture saves and settings writes, 300 kills of each, with the table.
CRASH_KILLS ?= 300
crashtest: build-debug
	@DL_CRASH_KILLS=$(CRASH_KILLS) build/debug/tests/dl_e2e_tests --gtest_filter='CrashSaves.*' | grep -v '^\[info\]'

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target dl_fuzzers -j $(JOBS)
	@bash scripts/run-fuzzers.sh build/fuzz $(or $(FUZZ_SECONDS),60)

# Screenshots of every screen's scene file and every lesson picture, for review.
screenshots: build-release
	@bash content/screenshots.sh build/release build/screenshots

# The game in a browser (scripts/build-web.sh): build/web holds the page, the wasm and the
# preloaded resources. The first build also builds the libraries with emscripten (about
# 11 minutes on two cores, into build/web-deps, and kept in ~/.cache/drawing-lessons for the
# next clone). Not part of `make test`: see docs/web.md.
web:
	@JOBS=$(JOBS) bash scripts/build-web.sh

# Serves build/web on the loopback address only (PORT, default 8136).
web-serve: web
	@node platform/web/serve.mjs build/web $(or $(PORT),8136)

# The browser test: Debian's Chromium driven by playwright-core plays the page; screenshots
# of every step go to build/web-test.
web-test: web
	@cd tests/web && DL_WEB_BUILD="$(CURDIR)/build/web" DL_WEB_SHOTS="$(CURDIR)/build/web-test" node --test --test-concurrency=1

clean:
	rm -rf build
