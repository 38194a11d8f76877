#pragma once
// Real-time priorities, where the system grants one (a user's rtprio limit); a thread runs on
// at its own priority otherwise. An audio thread runs above the helpers that work ahead for it
// (the stretch-ahead worker, a streamed sound's decoder), and those above the rest of the
// program. A thread that already runs at a real-time priority (a JACK client's) keeps its own.
// Once per thread, as it starts.
namespace platform::audio {

enum class RealTimeRank { AudioThread, AudioHelper };

void AskForRealTimePriority(RealTimeRank rank = RealTimeRank::AudioThread) noexcept;

} // namespace platform::audio
