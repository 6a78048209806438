# Third-party libraries, all from Debian packages (scripts/setup.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Multimedia Xml Svg Test Concurrent)
# Qt's test module hands every program that links it the build tree's absolute path, for
# QFINDTESTDATA, which nothing here uses; dropped, so test objects stay the same wherever the
# checkout lies (see tests/support/BuildPaths.h).
get_target_property(atelon_qt_test_defs Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
if(atelon_qt_test_defs)
  list(FILTER atelon_qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
  set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${atelon_qt_test_defs}")
endif()
find_package(Boost 1.74 REQUIRED COMPONENTS thread system date_time)
find_package(OpenSSL 3 REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)

add_library(thirdparty::cjson ALIAS PkgConfig::CJSON)
add_library(thirdparty::jsoncpp ALIAS PkgConfig::JSONCPP)
add_library(thirdparty::sqlcipher ALIAS PkgConfig::SQLCIPHER)

# easylogging++: Debian ships the implementation as a source file; it is
# compiled once here and every program links this one target, so a process
# has one logging storage (handed to other modules with setStorage).
find_file(EASYLOGGING_CC easylogging++.cc PATHS /usr/include /usr/share/easyloggingpp /usr/src REQUIRED)
get_filename_component(EASYLOGGING_INCLUDE_DIR ${EASYLOGGING_CC} DIRECTORY)
add_library(atelon_easylogging STATIC ${EASYLOGGING_CC} ${CMAKE_SOURCE_DIR}/cmake/easylogging_storage.cpp)
target_include_directories(atelon_easylogging SYSTEM PUBLIC ${EASYLOGGING_INCLUDE_DIR})
target_compile_definitions(atelon_easylogging PUBLIC
  ELPP_THREAD_SAFE
  ELPP_NO_DEFAULT_LOG_FILE
  ELPP_DISABLE_DEFAULT_CRASH_HANDLING)
target_compile_options(atelon_easylogging PRIVATE -w)
target_link_libraries(atelon_easylogging PUBLIC Threads::Threads)
add_library(thirdparty::easylogging ALIAS atelon_easylogging)
