/*
 * Starts the command with posix_spawn, its three standard streams redirected, waits for it to end
 * and returns its exit status and what it printed. The output goes to files rather than pipes, so
 * a long output cannot block the child while the parent waits.
 */
#include "cli_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "record_builder.h"

extern char** environ;

namespace mfclitest {

CliRun RunMetafilter(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                     const std::string& input, const std::string& output) {
    mftest::TempDir dir;
    const std::string outPath = dir.File("out"), errPath = dir.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? outPath.c_str() : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{METAFILTER_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, which must be complete before this loop.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);  // later entries lose to earlier ones
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    CliRun run;
    pid_t pid = 0;
    // argv[0] is taken as a path; posix_spawn does not search PATH.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // A command ended by a signal leaves status at -1, as does one that could not be started.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    const mftest::Bytes out = mftest::ReadFileBytes(outPath), err = mftest::ReadFileBytes(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

std::string SamplePath(const std::string& name) { return std::string(METAFILTER_EXAMPLES_DIR) + "/" + name; }

}  // namespace mfclitest
