# gribb_plugin_part(<name> IN <program> SOURCES <files...> [USES <targets...>])
#
# One folder of the plug-in's own code (the processor, the window, the technical page, the
# Standalone's app) as a target of its own: an object library whose objects go into <program>
# (the shared code GribbTazo, which every format links, or the Standalone's GribbTazo_Standalone),
# compiled exactly as <program>'s own sources are, with its JUCE modules' headers and definitions
# and its plug-in settings. JUCE's modules are interface targets whose sources compile into every
# target that links them, so a part sees JUCE's headers only and never compiles a JUCE source: the
# program it goes into supplies JUCE. USES names the project's targets that the part reads.
function(gribb_plugin_part name)
    cmake_parse_arguments(P "" "IN" "SOURCES;USES" ${ARGN})
    add_library(${name} OBJECT ${P_SOURCES})
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${P_IN},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${P_IN},COMPILE_DEFINITIONS>)
    target_link_libraries(${name}
        PRIVATE
            gribb_warnings
        PUBLIC
            ${P_USES}
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)
    get_target_property(pic ${P_IN} POSITION_INDEPENDENT_CODE)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE "${pic}"
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE)
    target_link_libraries(${P_IN} PRIVATE ${name})
    gribb_share_precompiled_headers(${name} "part-${P_IN}" ${GRIBB_JUCE_PLUGIN_PCH_HEADERS})
endfunction()

# The JUCE headers nearly every source of the plug-in's own code reads first: parsed once into a
# precompiled header per program instead of once per source.
set(GRIBB_JUCE_PLUGIN_PCH_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_gui_basics/juce_gui_basics.h>)

# gribb_share_precompiled_headers(<target> <group> <headers...>): the first target of a group
# precompiles the headers; the others of the group, built with the same flags, reuse its
# precompiled header. A group is a set of targets with the same compile definitions and options
# (GCC checks, and reads the headers as usual where a precompiled one does not fit).
function(gribb_share_precompiled_headers target group)
    if(NOT GRIBB_PRECOMPILED_HEADERS)
        return()
    endif()
    get_property(donor GLOBAL PROPERTY GRIBB_PCH_${group})
    if(donor)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
        set_property(GLOBAL PROPERTY GRIBB_PCH_${group} ${target})
    endif()
endfunction()
