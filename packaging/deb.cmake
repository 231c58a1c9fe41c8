# The Debian packages: scripts/package configures with the package preset, builds and runs
# cpack in build/package, which makes one package of each component that
# kwotomat_deb_components lists (packaging/CMakeLists.txt):
#
#   kwotomat          the programs, their menu entry, icons, manuals and completion
#   libkwotomat1      the shared library, named for its soname
#   libkwotomat-dev   headers, the unversioned link, the static library, the CMake package
#                     and the pkg-config file
#   python3-kwotomat  the Python module, which loads libkwotomat1
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_COMPONENTS_ALL ${kwotomat_deb_components})
# Quotes in the descriptions reach the packages as they are.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zespół Kwotomatu")
set(CPACK_PACKAGE_CONTACT "Zespół Kwotomatu <kontakt@kwotomat.pl>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kwotomat.pl/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A package that needs another of ours needs exactly this version of it.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_STRIP_FILES ON)

# The summary is each description's first line; no common summary is set, since CPack
# would put it in front of every package's own.
set(kwotomat_about [=[
Kwotomat writes a money amount in Polish words, for example 12,50 as
"dwanaście złotych i pięćdziesiąt groszy", with every number word and every
currency word in the form Polish grammar requires: the "słownie" line of
invoices and bank transfers.]=])

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${kwotomat_deb_package_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "money amounts in Polish words, for invoices and transfers
${kwotomat_about}

The window program, kwotomat, converts an amount typed into it and puts the
words on the clipboard; it can also watch the clipboard and replace any
amount copied in another program by its words. The command slownie converts
amounts given as arguments or read line by line from standard input, with an
optional tab-separated output for scripts.")
# Debian's Qt leaves the Wayland platform out of libqt6gui6; without it the window runs
# through XWayland.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS qt6-wayland)

if(KWOTOMAT_INSTALL_LIBRARY)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${kwotomat_deb_package_library})
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library for money amounts in Polish words
${kwotomat_about}

This package holds the shared library, with a C++ and a C interface, for
invoicing and accounting programs: amounts in złoty, euro, dollars, pounds,
francs and koruny, in words or with the hundredths as a fraction, and
phrases in words read back to their amounts.")
  # The shlibs file; the symbols file, which tells which version brought each symbol, and
  # the ldconfig trigger come from deb_library.cmake once the package is made.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(kwotomat_triggers ${CMAKE_CURRENT_BINARY_DIR}/deb/library/triggers)
  file(WRITE ${kwotomat_triggers} "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${kwotomat_triggers})
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_KWOTOMAT_SYMBOLS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/debian)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/deb_library.cmake)

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${kwotomat_deb_package_development})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "library for money amounts in Polish words - development files
${kwotomat_about}

This package holds what building a program against libkwotomat needs: the
C++ and C headers, the static library, a CMake package
(find_package(Kwotomat)) and a pkg-config file (kwotomat).")

  if(DEFINED KWOTOMAT_PYTHON_DIR)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${kwotomat_deb_package_python})
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
    set(CPACK_COMPONENT_PYTHON_DEPENDS library)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3")
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION "money amounts in Polish words - Python 3 module
${kwotomat_about}

This package holds the Python 3 module kwotomat, on the shared library:
convert(\"12,50\") gives the words, spell() spells a number of units and
hundredths, and a refusal is an exception with a stable code and the reason
in Polish.")
  endif()
endif()
include(CPack)
