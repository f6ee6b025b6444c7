BUILD ?= build
JOBS  ?= $(shell nproc)
CTEST_ARGS ?=
# SANITIZE=1 builds $(BUILD) with AddressSanitizer and UndefinedBehaviorSanitizer
# (VORPANE_SANITIZE); SANITIZE=0 turns it off again; unset keeps the folder's choice.
SANITIZE ?=
SANITIZE_OPTION = $(if $(filter 1,$(SANITIZE)),-DVORPANE_SANITIZE=ON,$(if $(filter 0,$(SANITIZE)),-DVORPANE_SANITIZE=OFF))

.PHONY: deps configure build run test clean

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(SANITIZE_OPTION)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/vorpane

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf $(BUILD)
