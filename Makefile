# Sondrel: the two commands that matter are `make run` and `make test`.
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE ?= 0
CMAKE_FLAGS ?=

ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DSONDREL_SANITIZE=ON
endif

.PHONY: all deps configure build run test fuzz bench format clean install package

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run $(BUILD) $(ARGS)

test: build
	scripts/test $(BUILD)

fuzz: deps
	scripts/fuzz

# make install PREFIX=/usr/local (DESTDIR as usual for a staged install)
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# make package: $(BUILD)/package/sondrel_VERSION_amd64.deb
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	bench/run $(BUILD)

format:
	find src tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-fuzz
