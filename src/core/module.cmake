# Stack dumps name the program's own functions only when its symbols are in the
# dynamic symbol table.
target_link_options(quendal-core INTERFACE -rdynamic)
