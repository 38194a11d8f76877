#pragma once
// A real-time priority for the calling audio thread, above the helpers that work ahead for it
// (the stretch-ahead worker), where the system grants one (a user's rtprio limit); the thread
// runs on at its own priority otherwise. A thread that already runs at a
// real-time priority (a JACK client's) keeps its own. Once per thread, as it starts rendering.
namespace platform::audio {

void AskForRealTimePriority() noexcept;

} // namespace platform::audio
