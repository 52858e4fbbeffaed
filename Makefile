# make run   - install what is missing, build, start Quorvel
# make test  - install what is missing, build, run every test
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-asan test-tsan bench bench-accessible fuzz clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./src/app/quorvel

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-tsan

# Non-GUI tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_GUI=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

# The sniffer's reader threads once more under ThreadSanitizer; only their test is built.
test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_TSAN=ON -DQUORVEL_GUI=OFF >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_sniffer_threads
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/tests/diagnostics/sniffer/test_sniffer_threads

bench: build
	$(BUILD)/bench/quorvel-bench

# The window figures once more as a screen reader has them: xcb under Xvfb, the AT-SPI
# bus, Qt's accessibility bridge on. BENCH_ONLY picks the figures by a word of their names.
BENCH_ONLY ?= commandline
bench-accessible: build
	bash bench/accessible-desktop.sh $(BUILD)/bench/quorvel-bench $(BENCH_ONLY)

fuzz: deps
	@bash fuzz/run.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-fuzz
