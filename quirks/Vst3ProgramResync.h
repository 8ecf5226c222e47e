#pragma once

#include <functional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace gribb::quirks
{
/** Writes a program that the host chose, so that a VST3 host does not take its values for the
    user's edits.

    A VST3 host chooses a program by setting the program-change parameter on the edit controller;
    JUCE's wrapper then calls setCurrentProgram from inside that call. The format's rule for the
    values a program change sets is that the controller takes them and tells the host with
    restartComponent (kParamValuesChanged); the host then reads them back. They are not edits the
    user made. JUCE's wrapper, however, reports every parameter write it hears of as a user edit
    (performEdit). A host that keeps its own copy of each parameter (Ardour does) stores such an
    edit as the user's value and later writes it back into the plug-in. When a project is
    reopened, the host sets the program-change parameter before it hands over the saved state,
    so the program's values would come back over the restored ones and the musician's edits
    would be lost.

    So while `writeProgram` runs, the wrapper's controller (found among `listeners`, the
    processor's listeners) is not listening; the parameters, the engine and the window follow as
    usual. Afterwards the controller copies every value from the processor and tells the host:
    its setComponentState does exactly that (JUCE's wrapper ignores the stream it is given and
    reads the processor). That happens at once on the message thread and is otherwise posted to
    it: a host may hold its processing lock around a program change it makes from another thread
    and take that lock again to handle the restart. In the other formats, and in a build without
    VST3, `writeProgram` simply runs. */
void writeHostChosenProgram (juce::AudioProcessor& processor,
                             const std::vector<juce::AudioProcessorListener*>& listeners,
                             const std::function<void()>& writeProgram);
} // namespace gribb::quirks
