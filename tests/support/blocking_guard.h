#pragma once

#include <functional>
#include <string>

// Makes a FIFO at path (a test's stand-in for a hostile special file).
void make_fifo(const std::string& path);

// Runs work on another thread and waits for it. When work is still busy after a generous while,
// it is taken to be blocked on the FIFO: the FIFO's writing end is opened and closed so that
// its open returns and its reads see the end, and the answer is false. Without this a fault
// that blocks would hang the test instead of failing it.
bool returns_without_blocking_on(const std::string& fifo, const std::function<void()>& work);
