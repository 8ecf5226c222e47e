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
endfunction()
