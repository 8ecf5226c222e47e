/*
 * Runs the plug-in's audio side. The constructor builds the parameter state, caches each
 * parameter's raw value pointer and marks the starting sound as chosen. Each processBlock reads
 * all values once and lets MIDI learn apply learned controllers to that copy. It then runs the
 * engine with those values and the host's transport.
 */
#include "processor/GribbTazoAudioProcessor.h"
#include "model/StateNames.h"
#include "processor/TransportReading.h"

GribbTazoAudioProcessor::GribbTazoAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, gribb::state::root, createParameterLayout())
{
    // Pointers are looked up by ID once here, so readRawValues only loads atomics on the audio
    // thread.
    for (size_t i = 0; i < gribb::parameterTable.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (gribb::parameterTable[i].id);
    // The starting sound counts as chosen, so isSoundEdited starts false.
    markSoundChosen();
}

GribbTazoAudioProcessor::~GribbTazoAudioProcessor() = default;

const juce::String GribbTazoAudioProcessor::getName() const { return "Gribb Tazo"; }
double GribbTazoAudioProcessor::getTailLengthSeconds() const { return 2.0; }
bool GribbTazoAudioProcessor::acceptsMidi() const { return true; }
bool GribbTazoAudioProcessor::producesMidi() const { return false; }
bool GribbTazoAudioProcessor::hasEditor() const { return true; }

bool GribbTazoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    // Mono or stereo output only; any other main output layout is refused.
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void GribbTazoAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate, samplesPerBlock);
}

void GribbTazoAudioProcessor::releaseResources()
{
    engine.stopPlayback();
}

gribb::ParameterValues GribbTazoAudioProcessor::readRawValues() const noexcept
{
    gribb::ParameterValues values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = rawValues[i]->load();
    return values;
}

void GribbTazoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Learned controllers leave the block here, and their values sound in it.
    auto values = readRawValues();
    midiLearn.process (midiMessages, values);
    // The engine's returned level is stored atomically for other threads to read.
    roastLevel.store (engine.process (buffer, midiMessages, gribb::EngineParameters::fromValues (values),
                                      gribb::readTransport (getPlayHead())));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new GribbTazoAudioProcessor();
}
