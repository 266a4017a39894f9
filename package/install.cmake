# What `cmake --install` adds beside the program and its manual page, and
# the Debian package that tools/package makes of it all.

# The example circuits, with their guide.
install(FILES
  examples/COUNT3.KVN examples/FULLADD.KVN examples/HALFADD.KVN
  examples/MUX2.KVN examples/SHIFT4.KVN examples/SRLATCH.KVN examples/README.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane/examples)
