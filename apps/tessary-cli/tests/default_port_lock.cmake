# A desktop window takes the default control port when it is free; the test
# suite whose test needs that port for a listener of its own runs when no
# window does.
set_tests_properties(cli/CliDiscovery
                     PROPERTIES RESOURCE_LOCK desktop)
