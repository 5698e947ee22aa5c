# SPDX-License-Identifier: GPL-3.0-or-later
# The front door: `make run` starts a note, `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= 2
# `make install` puts the program under PREFIX (inside DESTDIR, when set, for staging).
PREFIX ?= /usr/local

.PHONY: deps build run test bench soak install uninstall package clean

deps:
	@scripts/install-deps.sh

# One setting for every target, so that `make run` and `make test` share one build and never
# rebuild each other's objects.
build: deps
	@cmake -S . -B $(BUILD) -DPLINNET_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run-note.sh $(BUILD)/plinnet

test: build
	@cd $(BUILD) && ctest --output-on-failure -L 'unit|widget|e2e'

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" scripts/uninstall.sh $(BUILD) "$(PREFIX)"

# The Debian package, as $(BUILD)/plinnet_<version>_<arch>.deb.
package: build
	@cd $(BUILD) && cpack -G DEB

bench: build
	@bench/run.sh $(BUILD)

# Reliability figures (notes killed while typing, drafts recovered by notes starting at once);
# takes several minutes, so it is not part of `make test`.
soak: build
	@python3 soak/soak.py --build $(BUILD)

clean:
	rm -rf $(BUILD)
