# AddressSanitizer and UndefinedBehaviorSanitizer for every target of the build (preset `asan`).
# No recovery: the first report ends the process with a failure, so a test cannot pass over one.
# Frame pointers keep the reports' stacks whole at the cost of a register.
option(ORVEL_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ORVEL_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "ORVEL_SANITIZE needs GCC or Clang")
  endif()
  # No vptr check: the engine's JavaScript context, freed late, releases its shared_ptrs through
  # libstdc++ code that resolves to our binary's instrumented copy, and the engine's objects carry no
  # type information, so UBSan reported "invalid vptr" inside the engine and ended the program.
  set(ORVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all
                            -fno-omit-frame-pointer -fno-optimize-sibling-calls)
  add_compile_options(${ORVEL_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# What every sanitized process of the tests runs with: leak checking on, our suppressions for the
# libraries' own allocations that live until the end, and any report a failure. Reports go to
# stderr here; the end-to-end harness points them into files (log_path) that it checks.
set(ORVEL_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp")
set(ORVEL_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${ORVEL_LSAN_SUPPRESSIONS}:print_suppressions=0")
# The program under the end-to-end tests: the same. Allocation stacks are unwound along frame
# pointers, which the system's libraries lack, so a leak's stack stops at the first library
# frame. Full unwinding (add fast_unwind_on_malloc=0:malloc_context_size=8 to ASAN_OPTIONS) shows
# whole stacks but makes the run three times slower, well past its 20-minute limit.
set(ORVEL_SANITIZER_E2E_ENV ${ORVEL_SANITIZER_ENV})

# The fuzz targets (tests/fuzz); the asan preset builds them with the sanitizers above.
option(ORVEL_FUZZ "Build the fuzz targets of the parsers of outside input" OFF)
