# GoogleTest of the Windows build: windows_build.cmake compiles it from source before the
# tests ask for it, so there is nothing left to find.
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "GoogleTest was not built from source for the Windows build")
endif()
