// SPDX-License-Identifier: MIT
// The worker processes of the check. Each takes the next file waiting
// (a counter in memory shared with the others), notes in its slot which
// file it is on and since when, checks it and sends the result down its
// pipe. The check reads the pipes, puts each result in its place, and
// when a worker ends before its file's result came, makes that the file's
// result and starts a new worker while files are waiting.
#include "check/check_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "check/result_wire.h"
#include "machine/write_all.h"

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr int NoFile = -1;

// What a worker shares with the check.
struct Slot {
    std::atomic<int> file;              // the file it is on, or NoFile
    std::atomic<long long> started_ms;  // when it started that file
};

// The memory the workers share with the check: the next file waiting,
// then one slot per worker.
struct Shared {
    std::atomic<int>* next;
    Slot* slots;
};

// One worker as the check sees it.
struct Worker {
    pid_t pid = -1;
    int pipe = -1;           // the read end; -1 once it has ended
    std::string bytes;       // received, not yet taken
    int timed_out = NoFile;  // the file it was stopped for taking too long
};

// The check in progress.
struct Run {
    const TestFile* tests;
    const std::vector<std::string>* paths;
    Shared* shared;   // points into the shared mapping
    std::vector<Worker> workers;
    std::vector<FileResult> results;
    std::vector<bool> done;
    int time_limit_s;
};

// The steady clock, in milliseconds.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The limits of a worker: no core file (it would land beside the
// circuits), a bounded address space, and an end when the check ends.
void LimitWorker() {
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
#ifndef KORVANE_ADDRESS_SANITIZER
    const rlimit memory = {static_cast<rlim_t>(WorkerMemoryLimitBytes), static_cast<rlim_t>(WorkerMemoryLimitBytes)};
    setrlimit(RLIMIT_AS, &memory);
#endif
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// The worker's life: files from the shared counter until none is left.
[[noreturn]] void WorkAsWorker(const Run& run, int slot, int out) {
    LimitWorker();
    const int count = static_cast<int>(run.paths->size());
    Slot& mine = run.shared->slots[slot];
    for (int i; (i = run.shared->next->fetch_add(1)) < count;) {
        mine.started_ms = NowMs();
        mine.file = i;
        FileResult result;
        CheckOneFile(*run.tests, (*run.paths)[static_cast<size_t>(i)], &result);
        std::string bytes;
        PutFileResult(i, result, &bytes);
        if (!WriteAll(out, bytes.data(), bytes.size())) _exit(1);
        mine.file = NoFile;
    }
    _exit(0);
}

// Starts worker `slot`; false when no process or pipe could be made.
bool StartWorker(Run& run, int slot) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    // Cleared before the fork: the worker sets it as soon as it takes a
    // file, and a clearing after the fork could wipe that out, hiding the
    // file from the watchdog.
    run.shared->slots[slot].file = NoFile;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        WorkAsWorker(run, slot, ends[1]);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return false;
    }
    Worker& worker = run.workers[static_cast<size_t>(slot)];
    worker = Worker{};
    worker.pid = pid;
    worker.pipe = ends[0];
    return true;
}

// The result of a file whose check did not come to its end.
FileResult Unfinished(const Run& run, int index, const std::string& why) {
    return UncheckedFile(*run.tests, (*run.paths)[static_cast<size_t>(index)], why);
}

// Keeps the first result that comes for file number index.
void Keep(Run& run, int index, FileResult&& result) {
    if (index < 0 || index >= static_cast<int>(run.results.size()) || run.done[static_cast<size_t>(index)]) return;
    run.results[static_cast<size_t>(index)] = std::move(result);
    run.done[static_cast<size_t>(index)] = true;
}

// Why a worker that ended had not finished its file.
std::string EndReason(const Run& run, const Worker& worker, int status) {
    if (worker.timed_out != NoFile) return "The check took longer than " + std::to_string(run.time_limit_s) + " s.";
    if (WIFSIGNALED(status)) return std::string("The check ended abnormally (") + strsignal(WTERMSIG(status)) + ").";
    return "The check ended abnormally (status " + std::to_string(WEXITSTATUS(status)) + ").";
}

// A worker's pipe has ended: its results are in; the file it was on, if
// any, gets the reason, unless the worker was stopped for another file
// (it had just finished the slow one and taken the next when the stop
// came): that file is left without a result, to be checked again; a new
// worker starts while files are waiting.
void EndWorker(Run& run, int slot) {
    Worker& worker = run.workers[static_cast<size_t>(slot)];
    close(worker.pipe);
    worker.pipe = -1;
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int file = run.shared->slots[slot].file;
    const bool innocent = worker.timed_out != NoFile && worker.timed_out != file;
    if (file != NoFile && !innocent && !run.done[static_cast<size_t>(file)])
        Keep(run, file, Unfinished(run, file, EndReason(run, worker, status)));
    if (*run.shared->next < static_cast<int>(run.paths->size())) StartWorker(run, slot);
}

// Takes what worker `slot` has sent, and its end when its pipe has ended.
void ReadWorker(Run& run, int slot) {
    Worker& worker = run.workers[static_cast<size_t>(slot)];
    char block[65536];
    const ssize_t got = read(worker.pipe, block, sizeof block);
    if (got < 0 && errno == EINTR) return;
    if (got <= 0) return EndWorker(run, slot);
    worker.bytes.append(block, static_cast<size_t>(got));
    int index = 0;
    for (FileResult result; TakeFileResult(&worker.bytes, &index, &result);) Keep(run, index, std::move(result));
}

// Stops a worker whose file has taken longer than the limit.
void StopSlowWorkers(Run& run) {
    const long long now = NowMs();
    for (size_t w = 0; w < run.workers.size(); ++w) {
        Worker& worker = run.workers[w];
        const int file = run.shared->slots[w].file;
        if (worker.pipe < 0 || worker.timed_out != NoFile || file == NoFile) continue;
        // Read after the file: a worker sets its start before its file, so
        // this start is that file's or a later one's, never an earlier file's.
        if (now - run.shared->slots[w].started_ms < run.time_limit_s * 1000LL) continue;
        worker.timed_out = file;
        kill(worker.pid, SIGKILL);
    }
}

// Waits for the pipes until every worker has ended.
void Supervise(Run& run) {
    for (;;) {
        std::vector<pollfd> polls;
        std::vector<int> slots;
        for (size_t w = 0; w < run.workers.size(); ++w)
            if (run.workers[w].pipe >= 0) {
                polls.push_back({run.workers[w].pipe, POLLIN, 0});
                slots.push_back(static_cast<int>(w));
            }
        if (polls.empty()) return;
        const int ready = poll(polls.data(), polls.size(), 250);
        for (size_t p = 0; ready > 0 && p < polls.size(); ++p)
            if (polls[p].revents) ReadWorker(run, slots[p]);
        StopSlowWorkers(run);
    }
}

// Maps the memory shared with `slots` workers: the counter in the first
// slot's place, then the slots. Null when it cannot be had.
void* MapShared(size_t slots, Shared* shared) {
    void* memory = mmap(nullptr, sizeof(Slot) * (slots + 1), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    shared->next = new (memory) std::atomic<int>(0);
    shared->slots = static_cast<Slot*>(memory) + 1;
    for (size_t w = 0; w < slots; ++w) new (&shared->slots[w]) Slot{};
    return memory;
}

}  // namespace

std::vector<FileResult> CheckFiles(const TestFile& tests, const std::vector<std::string>& paths, int workers,
                                   int time_limit_s) {
    Shared shared{};
    Run run{&tests, &paths, &shared, {}, std::vector<FileResult>(paths.size()), std::vector<bool>(paths.size(), false),
            time_limit_s};
    if (workers > static_cast<int>(paths.size())) workers = static_cast<int>(paths.size());
    const size_t slots = static_cast<size_t>(workers > 0 ? workers : 1);
    if (void* memory = MapShared(slots, &shared)) {
        run.workers.resize(static_cast<size_t>(workers));
        for (int w = 0; w < workers; ++w) StartWorker(run, w);
        Supervise(run);
        munmap(memory, sizeof(Slot) * (slots + 1));
    }
    // Files left without a result by a worker stopped for another file are
    // checked again, by workers of their own.
    std::vector<std::string> again;
    std::vector<size_t> places;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!run.done[i]) {
            again.push_back(paths[i]);
            places.push_back(i);
        }
    if (!again.empty() && again.size() < paths.size()) {
        std::vector<FileResult> results = CheckFiles(tests, again, workers, time_limit_s);
        for (size_t k = 0; k < places.size(); ++k) Keep(run, static_cast<int>(places[k]), std::move(results[k]));
    }
    for (size_t i = 0; i < paths.size(); ++i)
        if (!run.done[i]) Keep(run, static_cast<int>(i), Unfinished(run, static_cast<int>(i), "The check could not start."));
    return run.results;
}
