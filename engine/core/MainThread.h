#pragma once

// The thread the engine runs on. Everything but Director::runOnMainThread()
// belongs to it: the scene graph, the scheduler, the event dispatcher, the
// sockets and timers of the client. The director's constructor adopts the
// thread it is made on. ENG_CHECK_MAIN_THREAD(where) aborts with a log line
// naming `where` when called from another thread; it costs nothing in
// release builds.
namespace eng::mainthread {

// The calling thread becomes the main thread.
void adopt();
// Whether the calling thread is the main thread (true before any adopt()).
bool current();
// Logs "<where> called off the main thread" and aborts unless current().
void check(const char* where);

}  // namespace eng::mainthread

#ifdef NDEBUG
#define ENG_CHECK_MAIN_THREAD(where) ((void)0)
#else
#define ENG_CHECK_MAIN_THREAD(where) ::eng::mainthread::check(where)
#endif
