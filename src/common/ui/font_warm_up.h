#pragma once

#include <thread>

// Loads the system's font configuration on a worker thread while the main
// thread starts the application and connects to the window system. wait()
// must come before the first widget measures text: the toolkit then finds
// the configuration ready instead of building it on the main thread.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp() { wait(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void wait();

private:
    std::thread worker_;
};
