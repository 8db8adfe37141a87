# Benchmarks (Google Benchmark), built with -DQX_BENCH=ON. Not tests: nothing fails on a slow machine.
find_package(benchmark REQUIRED)

function(qx_add_bench target)
  add_executable(${target} ${ARGN})
  qx_target_defaults(${target})
  target_link_libraries(${target} PRIVATE qx_program benchmark::benchmark)
endfunction()

qx_add_bench(qx_bench_units bench/units_bench.cpp)

# The compounds: molar mass of the delivered list, load and save of 5000 records.
qx_add_bench(qx_bench_compounds bench/compounds_bench.cpp)
target_compile_definitions(qx_bench_compounds PRIVATE QX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
