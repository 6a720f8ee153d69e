#pragma once
// RasterWorkers: the drawing threads of the rasteriser, started once and kept for the whole
// process. `run(count, task)` calls task(0) … task(count − 1) spread over the threads, the calling
// thread taking its share, and returns when every call has returned; tasks are taken in order, one
// at a time, by whichever thread is free, so a thread that the machine schedules late costs
// nothing but its share. A frame drawn in bands (RasterQueue) hands each band to one task, so each
// band's pixels are written by one thread only.
//
// The number of drawing threads (the caller included) is GLURB_DRAW_THREADS when set to 1 … 64,
// otherwise the machine's cores, at most 8. With one thread, or for a run of one task, `run` calls
// the tasks in order on the calling thread; a one-task run leaves the workers asleep (it neither
// stops nor starts any). Only a change of the thread count (`setThreads`, between runs: benchmarks
// and tests) starts or stops workers, at the next run of several tasks, or stops them all at a run
// on one thread; the pool's end stops them too. Only the main thread calls `run` and `setThreads`.
//
// Idle workers sleep on `generation_`, which changes only under `mutex_`, together with the job or
// the stop request it announces; a worker reads it under the same lock as the stop flag and the
// job, so no request can fall between what it read and the generation it sleeps on.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class RasterWorkers {
 public:
  using Task = std::function<void(int)>;

  static RasterWorkers& instance();
  // The number of drawing threads, the caller included (1 … 64).
  static int threads();
  // Sets the number of drawing threads (clamped to 1 … 64); 0 goes back to the default.
  static void setThreads(int n);
  // The default: GLURB_DRAW_THREADS when it holds a number from 1 to 64, otherwise the processors
  // the process may run on (its affinity: a container's or taskset's share of the machine), at most
  // 8 (1 when they are unknown).
  static int defaultThreads();

  // Calls task(i) for every i in [0, count) across the drawing threads; returns when all returned.
  // A task that throws does not stop the others: once every task has ended, run throws the first
  // exception again on the caller (with one drawing thread, or one task, it throws at once).
  void run(int count, const Task& task);

  ~RasterWorkers();
  RasterWorkers(const RasterWorkers&) = delete;
  RasterWorkers& operator=(const RasterWorkers&) = delete;

 private:
  RasterWorkers() = default;
  struct Job {
    uint32_t generation = 0;
    const Task* task = nullptr;
    int count = 0;
  };
  void resize(int workers);  // worker threads besides the caller
  void work(uint32_t seen);  // a worker thread's loop, from generation `seen` on
  // Takes and runs tasks of the job while any is left; false once the job has moved on.
  void takeTasks(const Job& job);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  bool stop_ = false;        // under mutex_
  Job job_;                  // under mutex_
  // The generation of the newest job (or of the stop request), watched by idle workers; changed
  // only under mutex_.
  std::atomic<uint32_t> generation_{0};
  // The job's generation in the high 32 bits and its next task in the low 32: a task is taken by
  // moving the low part on, only while the generation is still the job's.
  std::atomic<uint64_t> ticket_{0};
  // Tasks of the current job not yet finished.
  std::atomic<int> remaining_{0};
  // The first exception a task of the current job threw; under mutex_.
  std::exception_ptr error_;
};

}  // namespace platform
