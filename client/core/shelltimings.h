#pragma once

// The client's fixed waits in milliseconds; tests shorten them.
struct ShellTimings
{
    int buttonPause = 1000;    // a pressed button stays disabled
    int notice = 2500;         // a notice stays visible
    int greetingFirst = 1000;  // work categories asked, then the names
    int greetingSecond = 2000; // names asked, then the search semesters rebuilt
    int countdownTick = 1000;  // the start-wait countdown
    int reconnectPause = 1000; // between closing and opening the connection again
    int semesterWait = 2000;   // around the reconnection after a semester was chosen
    int connectTimeout = 3000; // a server that has not answered by then counts as not there
    int retryFirst = 3000;     // pause before the first connect of its own after losing the server
    int retryLongest = 30000;  // the pauses double up to this
};

// The pause before the connect of its own numbered `attempt` (0 first) after the server went away.
int retryPause(const ShellTimings &timings, int attempt);
