# The TIFF directory mutator's parse, write and mutate code, built by the fuzz targets that read
# whole TIFF-style files and by its tests (tests/fuzz/TiffMutator_test.cpp). It calls only the
# standard library.
if(NOT TARGET vf_fuzz_tiff_mutator)
  add_library(vf_fuzz_tiff_mutator STATIC ${CMAKE_SOURCE_DIR}/fuzz/mutator/TiffMutator.cpp)
  target_include_directories(vf_fuzz_tiff_mutator PUBLIC ${CMAKE_SOURCE_DIR})
  if(VF_BUILD_FUZZ)
    # The mutator runs between inputs: coverage of its own branches would only mislead the fuzzer.
    # (Without coverage, the build's coverage ignore list goes unused.)
    target_compile_options(vf_fuzz_tiff_mutator PRIVATE -fno-sanitize=fuzzer-no-link
                           -Wno-unused-command-line-argument)
  endif()
endif()
