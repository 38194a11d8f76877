# libAmbiro.so exports its entry alone: Ambiro's own symbols stay inside it, so that a
# program (or a test) that also links Ambiro's core never mixes two copies.
set_target_properties(ambiro-core PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
