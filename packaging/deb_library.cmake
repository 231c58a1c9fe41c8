# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS): finishes the
# shared library's package as Debian's own tools would.
#
# - The symbols file: dpkg-gensymbols reads the library in the package against the
#   symbols file kept in packaging/debian, fails if a symbol came or went, and writes the
#   file with the symbols' real names, as Debian installs it (the kept file writes C++
#   symbols demangled, which only dpkg-gensymbols reads).
# - The maintainer scripts: CPack calls ldconfig from a postinst and a postrm of its own;
#   Debian runs it from the ldconfig trigger instead, which the package declares, and
#   lintian warns about the calls. The package is rebuilt without them.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${deb} NAME)
  if(NOT name MATCHES "^libkwotomat[0-9]+_")
    continue()
  endif()
  string(REGEX REPLACE "_.*" "" package ${name})
  set(tree ${CPACK_PACKAGE_DIRECTORY}/fixup/${package})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${CPACK_PACKAGE_DIRECTORY}/fixup)
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  # dpkg-gensymbols wants a source tree's debian/control to name the package.
  set(source ${CPACK_PACKAGE_DIRECTORY}/fixup/source)
  file(WRITE ${source}/debian/control
    "Source: ${CPACK_PACKAGE_NAME}\n\nPackage: ${package}\nArchitecture: any\n")
  execute_process(
    COMMAND dpkg-gensymbols -v${CPACK_PACKAGE_VERSION} -p${package} -P${tree}
      -I${CPACK_KWOTOMAT_SYMBOLS_DIR}/${package}.symbols -O${tree}/DEBIAN/symbols -c4
    WORKING_DIRECTORY ${source}
    COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${tree}/DEBIAN/symbols PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(REMOVE ${deb})
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${CPACK_PACKAGE_DIRECTORY}/fixup)
endforeach()
