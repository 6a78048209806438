# Copies the Debian copyright file of every library package the programs
# link into OUT, one "<package>.txt" per package. The package names carry
# version numbers that differ between Debian releases, hence the patterns.
# A package that is not installed is left out with a note.
set(patterns
  libqt5core5a libqt5gui5 libqt5widgets5 libqt5network5 libqt5xml5 libqt5svg5 libqt5multimedia5
  libqt5concurrent5 libxml2 "libssl3*" "libsqlite3-0*" "libsqlcipher[0-9]*" "libboost-thread1.*.0"
  "libboost-system1.*.0" "libboost-date-time1.*.0" "libcjson1*" "libjsoncpp2*" libeasyloggingpp-dev
  libxcb1)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(pattern IN LISTS patterns)
  file(GLOB found LIST_DIRECTORIES true "/usr/share/doc/${pattern}")
  set(copied FALSE)
  foreach(dir IN LISTS found)
    if(EXISTS "${dir}/copyright")
      get_filename_component(package "${dir}" NAME)
      configure_file("${dir}/copyright" "${OUT}/${package}.txt" COPYONLY)
      set(copied TRUE)
    endif()
  endforeach()
  if(NOT copied)
    message(STATUS "No copyright file for ${pattern}")
  endif()
endforeach()
