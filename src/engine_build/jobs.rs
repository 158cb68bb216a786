//! Cargo's jobserver, and the runner that compiles the units on its tokens.

use std::fs::File;
use std::io::{Read, Write};
use std::path::Path;
use std::sync::{Condvar, Mutex};
use std::time::Duration;

use super::Env;

/// Cargo's jobserver, as its build scripts get it: a pipe or a named FIFO
/// of tokens, one byte each. The build script holds one token without
/// asking; each further compiler that runs at once takes one from here and
/// gives it back when it ends.
pub struct Jobserver {
    read: File,
    write: File,
}

impl Jobserver {
    /// The jobserver named by `CARGO_MAKEFLAGS` (`--jobserver-auth=R,W` or
    /// `--jobserver-auth=fifo:PATH`), or `None` when there is none that can
    /// be used from here. The two descriptors of a pipe are opened anew
    /// through `/dev/fd`, which holds only open descriptors, and must be
    /// FIFOs, so that a descriptor that was closed and reused for a file is
    /// never read.
    pub fn from_env(env: Env) -> Option<Jobserver> {
        let flags = env("CARGO_MAKEFLAGS")?;
        // The last one counts, as for make.
        let auth = flags.split_whitespace().rev().find_map(|word| {
            word.strip_prefix("--jobserver-auth=")
                .or_else(|| word.strip_prefix("--jobserver-fds="))
        })?;
        if let Some(path) = auth.strip_prefix("fifo:") {
            return Jobserver::open(Path::new(path), Path::new(path));
        }
        let (read, write) = auth.split_once(',')?;
        let (read, write): (u32, u32) = (read.parse().ok()?, write.parse().ok()?);
        Jobserver::open(
            &Path::new("/dev/fd").join(read.to_string()),
            &Path::new("/dev/fd").join(write.to_string()),
        )
    }

    #[cfg(unix)]
    fn open(read: &Path, write: &Path) -> Option<Jobserver> {
        use std::os::unix::fs::FileTypeExt;
        let fifo = |path: &Path| std::fs::metadata(path).map_or(false, |m| m.file_type().is_fifo());
        if !fifo(read) || !fifo(write) {
            return None;
        }
        Some(Jobserver {
            read: File::open(read).ok()?,
            write: std::fs::OpenOptions::new().write(true).open(write).ok()?,
        })
    }

    /// Elsewhere (Windows names a semaphore) the units compile one at a time,
    /// on the token the build script holds.
    #[cfg(not(unix))]
    fn open(_read: &Path, _write: &Path) -> Option<Jobserver> {
        None
    }

    /// Waits for a token.
    pub(super) fn acquire(&self) -> Option<u8> {
        let mut byte = [0u8];
        loop {
            match (&self.read).read(&mut byte) {
                Ok(1) => return Some(byte[0]),
                Ok(_) => return None,
                Err(e) if e.kind() == std::io::ErrorKind::Interrupted => continue,
                Err(_) => return None,
            }
        }
    }

    pub(super) fn release(&self, token: u8) {
        // A failed write can only lose the token; there is nothing better to do.
        let _ = (&self.write).write_all(&[token]);
    }
}

/// What the workers share: the jobs not started yet, how many helpers wait
/// in the jobserver, and how many tokens the scheduler lent them to end.
struct Shared<J> {
    queue: Vec<J>,
    waiting: usize,
    lent: usize,
    done: bool,
    /// Whether a helper has read a token.
    holding: bool,
}

/// Runs every job, at most `workers` at once: the first on the token the
/// build script holds, each other one on a token taken from `jobserver`
/// (without one, they run one at a time). Returns the jobs' errors.
///
/// With `instead` (one job that does what all of them do, and a grace), the
/// jobs run only if a helper holds a token within the grace; otherwise that
/// one job runs alone, and a token that comes later goes back at once.
///
/// Helpers wait for tokens in blocking reads. When the jobs are done, the
/// scheduler writes one token for each helper still waiting, so that each
/// wakes; a helper that wakes after that keeps the token it read instead of
/// giving it back. Either way every token read is matched by one written, so
/// none is lost or made up.
pub fn run_jobs<J: Send>(
    jobs: Vec<J>,
    instead: Option<(J, Duration)>,
    workers: usize,
    jobserver: Option<&Jobserver>,
    run: &(dyn Fn(J) -> Result<(), String> + Sync),
) -> Vec<String> {
    let helpers = match jobserver {
        Some(_) => workers.min(jobs.len()).saturating_sub(1),
        None => 0,
    };
    let mut queue = jobs;
    queue.reverse();
    let shared = Mutex::new(Shared {
        queue,
        waiting: 0,
        lent: 0,
        done: false,
        holding: false,
    });
    let finished = Condvar::new();
    let errors = Mutex::new(Vec::new());
    let record = |result: Result<(), String>| {
        if let Err(e) = result {
            errors.lock().unwrap().push(e);
        }
    };

    std::thread::scope(|scope| {
        for _ in 0..helpers {
            let jobserver = jobserver.expect("helpers run only with a jobserver");
            scope.spawn(|| loop {
                {
                    let mut state = shared.lock().unwrap();
                    if state.done || state.queue.is_empty() {
                        return;
                    }
                    state.waiting += 1;
                }
                let token = jobserver.acquire();
                let job = {
                    let mut state = shared.lock().unwrap();
                    state.waiting -= 1;
                    if state.lent > 0 {
                        // Woken at the end: this token stands for a lent one.
                        state.lent -= 1;
                        finished.notify_all();
                        return;
                    }
                    match token {
                        Some(_) => {
                            state.holding = true;
                            finished.notify_all();
                            state.queue.pop()
                        }
                        None => return,
                    }
                };
                let token = token.expect("a job runs only on a token");
                if let Some(job) = job {
                    record(run(job));
                }
                jobserver.release(token);
                finished.notify_all();
            });
        }

        // The one job instead, unless a helper gets a token in time.
        if let Some((whole, grace)) = instead {
            let state = shared.lock().unwrap();
            let waited = match helpers {
                0 => state,
                _ => {
                    finished
                        .wait_timeout_while(state, grace, |s| !s.holding)
                        .unwrap()
                        .0
                }
            };
            let mut state = waited;
            if !state.holding {
                state.queue.clear();
                drop(state);
                record(run(whole));
            }
        }
        // The build script's own token.
        loop {
            let job = shared.lock().unwrap().queue.pop();
            match job {
                Some(job) => record(run(job)),
                None => break,
            }
        }
        let mut state = shared.lock().unwrap();
        state.done = true;
        if let Some(jobserver) = jobserver {
            state.lent = state.waiting;
            for _ in 0..state.lent {
                jobserver.release(b'+');
            }
        }
        while state.lent > 0 {
            state = finished.wait(state).unwrap();
        }
    });
    errors.into_inner().unwrap()
}
