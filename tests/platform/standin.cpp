// Stands in for the server or the start program in the process list tests: writes the folder it
// runs in to the file named by its second argument, then sleeps the seconds of its first.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc > 2)
        std::ofstream(argv[2]) << std::filesystem::current_path().string();
    std::this_thread::sleep_for(std::chrono::seconds(argc > 1 ? std::atoi(argv[1]) : 30));
    return 0;
}
