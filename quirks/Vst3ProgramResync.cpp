/*
 * In a VST3 build, this detaches the wrapper's edit controllers from the processor while the
 * program is written, then reattaches them. Each controller then re-reads every value and tells
 * the host. Without VST3, only the write runs.
 */
#include "quirks/Vst3ProgramResync.h"

#include <memory>

#if JucePlugin_Build_VST3
 #if defined(__GNUC__)
  #pragma GCC diagnostic push
  #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
 #endif
 #include <pluginterfaces/vst/ivsteditcontroller.h>
 #if defined(__GNUC__)
  #pragma GCC diagnostic pop
 #endif
#endif

namespace gribb::quirks
{
#if JucePlugin_Build_VST3
namespace
{
using Vst3Controller = Steinberg::Vst::IEditController;

void resynchronise (Vst3Controller& controller)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        controller.setComponentState (nullptr);
        return;
    }

    controller.addRef();
    // The extra reference keeps the controller alive until the posted call has run; it is released
    // when the last copy of the lambda goes.
    const std::shared_ptr<Vst3Controller> held (&controller, [] (Vst3Controller* c) { c->release(); });
    juce::MessageManager::callAsync ([held] { held->setComponentState (nullptr); });
}
} // namespace

void writeHostChosenProgram (juce::AudioProcessor& processor,
                             const std::vector<juce::AudioProcessorListener*>& listeners,
                             const std::function<void()>& writeProgram)
{
    std::vector<std::pair<juce::AudioProcessorListener*, Vst3Controller*>> controllers;
    for (auto* listener : listeners)
        if (auto* controller = dynamic_cast<Vst3Controller*> (listener))
            controllers.emplace_back (listener, controller);

    // This bypasses the processor's own removeListener override, so the processor's copy of its
    // listeners still holds each controller, and reattaching is the mirror step.
    for (const auto& entry : controllers)
        processor.juce::AudioProcessor::removeListener (entry.first);

    writeProgram();

    for (const auto& entry : controllers)
        processor.juce::AudioProcessor::addListener (entry.first);

    for (const auto& entry : controllers)
        resynchronise (*entry.second);
}
#else
void writeHostChosenProgram (juce::AudioProcessor&, const std::vector<juce::AudioProcessorListener*>&,
                             const std::function<void()>& writeProgram)
{
    writeProgram();
}
#endif
} // namespace gribb::quirks
