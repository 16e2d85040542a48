# SPDX-License-Identifier: MIT
# Pyrrhex: `make run` sets up, builds and starts the game; `make test` sets up, builds once
# and runs the whole suite once (a contributor runs it before pushing); `make check` adds
# the deep checks: the suite built again with clang++ under AddressSanitizer and
# UndefinedBehaviorSanitizer, its headless part under valgrind, the Debian package
# installed and removed, and the Windows game cross-built and played under wine. `make install` installs the game under PREFIX (and DESTDIR).

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DEB_DIR ?= build-deb
WEB_BUILD ?= build-web
WINDOWS_DIR ?= build-windows
# A compiler cache, when one is installed, makes a second build of the same sources cheap.
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))

.PHONY: all deps build run install test check check-deep configure-sanitize test-sanitize \
        test-valgrind fuzz bench format clean source deb test-deb test-classic-sdl windows test-windows \
        bench-windows web web-node test-web bench-web web-lighthouse bench-lighthouse release \
        test-reproducible test-archive deb-arm64 test-arm64 bench-arm64

all: build

deps:
	sh scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DPYRRHEX_WERROR=ON $(LAUNCHER) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/src/pyrrhex

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The deep checks, which CI runs after `make test`.
check: test
	$(MAKE) check-deep
check-deep: test-sanitize test-valgrind test-deb test-classic-sdl test-windows test-web \
            test-debian13 test-reproducible test-archive test-arm64

# The end-to-end screens and the whole visit on classic SDL 1.2.15, downloaded from Debian
# into the build tree and loaded through LD_LIBRARY_PATH, never installed.
test-classic-sdl: build
	tests/e2e/classic_sdl_e2e.sh $(BUILD)

# The headless suite once more under valgrind's memcheck: an invalid access, a use of
# uninitialised memory or a definite leak fails its test and prints valgrind's report.
# The scripts that drive the real binary, the fuzzer and the file checks are left out, and
# so are the allocation counts, which put their own malloc and operator new where valgrind
# puts its own.
VALGRIND_OPTIONS = --leak-check=full --errors-for-leak-kinds=definite,indirect \
                   --error-exitcode=1 --num-callers=30
test-valgrind: build
	cd $(BUILD) && rm -f Testing/Temporary/MemoryChecker.*.log && \
	  ctest -T memcheck --overwrite MemoryCheckCommand=$$(command -v valgrind) \
	        --overwrite "MemoryCheckCommandOptions=$(VALGRIND_OPTIONS)" \
	        -E '^(e2e|install|fuzz|format|packaging|licence)\.|^Allocation' -j$(JOBS) || \
	  { grep -l 'ERROR SUMMARY: [1-9]' Testing/Temporary/MemoryChecker.*.log | xargs cat; exit 1; }

# The second compiler builds the sanitized suite, so both stay free of warnings.
configure-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	      -DPYRRHEX_SANITIZE=ON -DPYRRHEX_WERROR=ON -DPYRRHEX_BENCHMARKS=OFF $(LAUNCHER) \
	      $(CMAKE_FLAGS)

test-sanitize: configure-sanitize
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$(JOBS)

# A longer run of the options-file fuzzer than the suite's: FUZZ_SECONDS seconds, a fault's
# input kept under $(SANITIZE_BUILD)/tests/fuzz/artifacts/.
FUZZ_SECONDS ?= 600
fuzz: configure-sanitize
	cmake --build $(SANITIZE_BUILD) --target options_fuzz
	tests/fuzz/run_fuzz.sh $(SANITIZE_BUILD)/tests/fuzz/options_fuzz tests/fuzz/corpus \
	    $(SANITIZE_BUILD)/tests/fuzz/artifacts -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1

# The Debian source package, format 3.0 (quilt), in $(DEB_DIR): the upstream tarball as
# pyrrhex_<version>.orig.tar.xz, pyrrhex_<version>-<revision>.debian.tar.xz (packaging/debian)
# and the .dsc.
source:
	sh scripts/install-deps.sh deb
	scripts/build-source.sh $(DEB_DIR)

# The Debian packages, built from that .dsc as the archive builds them (dpkg-source -x, then
# dpkg-buildpackage -b, which runs the headless part of the suite) with Debian's build flags
# and -Werror, and checked by lintian --pedantic:
# $(DEB_DIR)/pyrrhex_<version>-<revision>_<arch>.deb. The same .dsc, options and tools build
# once: a second run keeps the packages.
deb: source
	scripts/build-deb.sh $(DEB_DIR) $(JOBS)

# The package installed system-wide with apt-get, played from /, and purged (needs root).
test-deb: deb
	sh scripts/install-deps.sh
	tests/deb/deb_test.sh $(DEB_DIR)
	tests/deb/sdl_dependency_test.sh $(DEB_DIR)

# The two commands on a fresh Debian 13 that debootstrap makes in $(DEBIAN13_DIR) from the
# archive of the machine's apt sources: make test, and the package built there (its suite
# left to sbuild's build in Debian 13), installed and started; this machine's package
# installed and started there too (needs root).
DEBIAN13_DIR ?= build-debian13
.PHONY: test-debian13
test-debian13: deb
	tests/debian13/debian13_test.sh $(DEBIAN13_DIR) $(DEB_DIR) $(JOBS)

# The source package checked as the Debian archive checks it, in fresh Debian 12 and 13
# systems that mmdebstrap makes from the archive of the machine's apt sources (kept a week
# in $(ARCHIVE_DIR)/cache): sbuild in unshare mode with no network, as a build user of its
# own, lintian --pedantic of each release, autopkgtest, and piuparts with the upgrade from
# 12 to 13 (needs root).
ARCHIVE_DIR ?= build-archive
DSC = $(DEB_DIR)/pyrrhex_$(shell scripts/version.sh --debian).dsc
ARM64_DEB = $(DEB_DIR)/pyrrhex_$(shell scripts/version.sh --debian)_arm64.deb
test-archive: source
	sh scripts/install-deps.sh archive
	tests/archive/archive_test.sh $(ARCHIVE_DIR) $(DSC) $(JOBS)

# The package for arm64 (Raspberry Pi OS and Debian on the Pi), cross-built from the .dsc by
# sbuild in a fresh Debian 12 system, the asset generator built for this machine first:
# $(DEB_DIR)/pyrrhex_<version>-<revision>_arm64.deb, kept while the .dsc and the system are
# the same. Nothing of arm64 is installed here.
deb-arm64: source
	sh scripts/install-deps.sh archive
	scripts/archive-build.sh $(ARCHIVE_DIR)/cache $(DEB_DIR) $(DSC) bookworm arm64 $(JOBS)

# That package under qemu-user with an arm64 sysroot, beside the native game: --help, the
# dummy drivers, the title under Xvfb pixel for pixel and a short game.
test-arm64: deb-arm64 build
	sh scripts/install-deps.sh arm64
	tests/arm64/qemu_test.sh $(ARM64_DEB) $(BUILD)/src/pyrrhex $(BUILD)/data $(ARCHIVE_DIR)/cache

# Its frames and spraying under qemu beside the native game's.
bench-arm64: deb-arm64 build
	sh scripts/install-deps.sh arm64
	bench/qemu_bench.sh $(ARM64_DEB) $(BUILD) $(ARCHIVE_DIR)/cache

# The Windows game, cross-built with mingw-w64 from Debian's sources of its libraries, with
# the native build's data tree: $(WINDOWS_DIR)/Pyrrhex-<version>-win64.zip and its installer
# $(WINDOWS_DIR)/Pyrrhex-<version>-win64-setup.exe.
windows: build
	sh scripts/install-deps.sh windows
	scripts/build-windows.sh $(BUILD) $(WINDOWS_DIR) $(JOBS)

# Its tests under wine and Xvfb: the system's side, the zipped folder end to end, and the
# installer installed, played, upgraded and uninstalled.
test-windows: windows
	cd $(WINDOWS_DIR)/game && ctest --output-on-failure -j$(JOBS)

# The Windows game's figures: the zip, start to title under wine, the frame period during a
# wave, the spraying beside its waits, and a clean cross build on 2 cores; then its title
# music beside the desktop's and beside the title piece played alone.
bench-windows: build
	sh scripts/install-deps.sh windows
	bench/windows_bench.sh $(BUILD) $(WINDOWS_DIR)
	mkdir -p $(WINDOWS_DIR)/node
	bench/web_music.sh - $(BUILD) $(WINDOWS_DIR)/node $(WINDOWS_DIR)

# The site, in $(WEB_BUILD)/site/: the same sources compiled by emscripten, with the data tree
# of the native build's generator (or WEB_DATA, a native build's data/ already generated,
# taken as it is). emcc's own scripts need Debian's node modules also where node itself
# comes from elsewhere.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_DATA ?=
web: deps
	sh scripts/install-deps.sh web
	$(if $(WEB_DATA),,cmake -S . -B $(BUILD) -DPYRRHEX_WERROR=ON $(LAUNCHER) $(CMAKE_FLAGS))
	$(if $(WEB_DATA),,cmake --build $(BUILD) --target assets -j$(JOBS))
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DPYRRHEX_WERROR=ON \
	    -DPYRRHEX_WEB_DATA=$(or $(WEB_DATA),$(abspath $(BUILD))/data) $(LAUNCHER)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS)

# The site end to end in headless chromium (tests/web/), with the test's node packages
# installed from the committed lock under $(WEB_BUILD)/node.
WEB_NODE = $(WEB_BUILD)/node
web-node: tests/web/package.json tests/web/package-lock.json
	mkdir -p $(WEB_NODE)
	cp tests/web/package.json tests/web/package-lock.json $(WEB_NODE)/
	cd $(WEB_NODE) && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error

# The native game shows the title the site's must equal. The site's measuring programs are
# built too (not run), so that one that stops building fails here.
test-web: web web-node
	cmake --build $(BUILD) --target pyrrhex -j$(JOBS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) --target benches -j$(JOBS)
	tests/web/web_test.sh $(WEB_BUILD)/site $(BUILD) $(WEB_NODE)

# The site's figures beside the desktop's: load to title, size, spraying, and the CPU of play
# and of the idle title beside a bare program's (bench/bare_canvas.c), the frame period and
# the sound's latency; then its music (SDL_mixer and libmikmod in wasm) beside the
# desktop's and beside the title piece played alone, and the route of modules rendered to Ogg.
bench-web: web web-node
	$(WEB_ENV) cmake --build $(WEB_BUILD) --target benches -j$(JOBS)
	bench/web_bench.sh $(WEB_BUILD)/site $(WEB_BUILD)/bench-site $(WEB_NODE)
	bench/web_music.sh $(WEB_BUILD)/site $(BUILD) $(WEB_NODE)
	$(MAKE) bench-lighthouse

# The site as Lighthouse sees it, served as a static host serves it (gzip, max-age=600):
# mobile and desktop, two runs each, in Debian's headless chromium. Lighthouse comes from npm
# by its own committed lock (bench/lighthouse/) into $(WEB_BUILD)/lighthouse; each run's
# report is kept in $(WEB_AUDIT)/reports.
WEB_AUDIT = $(WEB_BUILD)/lighthouse
web-lighthouse: bench/lighthouse/package.json bench/lighthouse/package-lock.json
	mkdir -p $(WEB_AUDIT)/reports
	cp bench/lighthouse/package.json bench/lighthouse/package-lock.json $(WEB_AUDIT)/
	cd $(WEB_AUDIT) && npm ci --no-audit --no-fund --loglevel=error
bench-lighthouse: web web-lighthouse
	cp bench/lighthouse/*.mjs tests/web/static_host.mjs tests/web/content_types.mjs $(WEB_AUDIT)/
	node $(WEB_AUDIT)/audit.mjs $(WEB_BUILD)/site $(WEB_AUDIT)/reports

# A release in $(DIST)/: the .deb and its dbgsym, the Windows zip and installer, the site as a
# zip, the release's notes from packaging/debian/changelog (which holds the version) and
# SHA256SUMS. Only the generator of the native build is built, for the data tree.
DIST ?= dist
release: web deb deb-arm64
	sh scripts/install-deps.sh windows
	scripts/build-windows.sh $(BUILD) $(WINDOWS_DIR) $(JOBS)
	scripts/release.sh $(DIST) $(DEB_DIR) $(WINDOWS_DIR) $(WEB_BUILD)

# The release built twice from HEAD and compared byte for byte: the first is this tree's own
# builds when the tree is clean, else a fresh clone's; the second is made from the first's
# upstream tarball, unpacked elsewhere without git, with umask 077 and another TZ and
# locale; diffoscope shows what differs.
test-reproducible:
	sh scripts/install-deps.sh release
	tests/release/reproducible_test.sh $(JOBS)

bench: build
	./$(BUILD)/bench/startup_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
	./$(BUILD)/bench/frame_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
	./$(BUILD)/bench/music_players $(BUILD)/data
	bench/measure_game.sh ./$(BUILD)/src/pyrrhex $(BUILD)/data 1
	bench/measure_game.sh ./$(BUILD)/src/pyrrhex $(BUILD)/data 2
	bench/measure_game.sh ./$(BUILD)/src/pyrrhex $(BUILD)/data auto
	bench/spray_under_xvfb.sh $(BUILD) 3 1
	bench/spray_under_xvfb.sh $(BUILD) 3 2
	bench/spray_under_xvfb.sh $(BUILD) 3 auto
	$(MAKE) bench-arm64
	$(MAKE) bench-web

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(DEB_DIR) $(WINDOWS_DIR) $(WEB_BUILD) $(DIST) \
	       $(DEBIAN13_DIR) $(ARCHIVE_DIR)
