# The song database loads its engine module from the plug-in folder (platform/sqlengine).
add_dependencies(quendal quendal-sqlengine)
