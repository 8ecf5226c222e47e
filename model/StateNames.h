#pragma once

namespace gribb::state
{
/** The names of the saved state's XML, which a host keeps with its project and user preset files
    keep on disk: every reader and writer of that XML spells them from here. The state carries no
    version number; an element that is missing reads as a new instance's settings, so older
    states read unchanged.

    <PARAMETERS currentProgram="3">
      <PARAM id="cutoff" value="1200"/> ...               one per parameter
      <MIDI_LEARN> <BINDING target="cutoff" controller="21" channel="0"/> ... </MIDI_LEARN>
      <PITCH_SETUP bendRange="2" followMpe="1" channelRanges="..." zones="..." scale="..." mapping="..."/>
      <SOUND_SETTINGS voiceMode="legato" glideMs="120" lfoSync="1/8d"/>
    </PARAMETERS>                                                                                   */

/** The root: the parameter state's value-tree type. */
inline constexpr const char* root = "PARAMETERS";
/** The root's attribute: the index of the factory program chosen last. */
inline constexpr const char* currentProgram = "currentProgram";

/** One parameter's plain value. */
inline constexpr const char* parameter = "PARAM";
inline constexpr const char* parameterId = "id";
inline constexpr const char* parameterValue = "value";

/** The controllers learned to parameters and macro knobs; written only when one is. */
inline constexpr const char* midiLearn = "MIDI_LEARN";
inline constexpr const char* binding = "BINDING";
inline constexpr const char* bindingTarget = "target";         // a parameter ID or a macro's ID
inline constexpr const char* bindingController = "controller"; // 0..119
inline constexpr const char* bindingChannel = "channel";       // 1..16, 0 for any channel
inline constexpr const char* crushMacroId = "crushMacro";
inline constexpr const char* warpMacroId = "warpMacro";

/** The pitch-bend range, the MPE choice and the tuning; written only when one differs from a new
    instance's. */
inline constexpr const char* pitchSetup = "PITCH_SETUP";
inline constexpr const char* bendRange = "bendRange";         // semitones, every channel
inline constexpr const char* followMpe = "followMpe";         // "1" when MPE set-up messages are followed
inline constexpr const char* channelRanges = "channelRanges"; // 16 ranges, where RPN 0 changed one
inline constexpr const char* zones = "zones";                 // members, member and master range of each zone
inline constexpr const char* scale = "scale";                 // a Scala scale file's text
inline constexpr const char* mapping = "mapping";             // a Scala keyboard mapping's text

/** The voice mode, the glide and the LFO's tempo lock (model/SoundSettings.h); the element and each
    attribute are written only when they differ from a new instance's. */
inline constexpr const char* soundSettings = "SOUND_SETTINGS";
inline constexpr const char* voiceMode = "voiceMode"; // "poly", "mono" or "legato"
inline constexpr const char* glideMs = "glideMs";     // milliseconds, 0..2000
inline constexpr const char* lfoSync = "lfoSync";     // "off" or a note value: "1/8", "1/8d", "1/8t"
} // namespace gribb::state
