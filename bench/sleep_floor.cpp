// The cheapest loop that sleeps 1 ms a frame, as both of the program's loops must: what an idle
// frame loop costs before it does any work. Runs until killed.
#include <chrono>
#include <thread>

int main() {
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    std::this_thread::sleep_until(until);
  }
}
