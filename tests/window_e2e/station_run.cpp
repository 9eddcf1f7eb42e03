/*
 * Builds a scratch station folder: simulated units that dump their downloads, a link to the
 * station program, a firmware file of 8192 bytes of 0x5A, the demo project, and a fake sysfs tree
 * that shows each unit as an FTDI USB tty. ZEK_SYSFS_ROOT is set in this test process, so each
 * station started later inherits it through the system environment, and it is cleared when the
 * folder goes. StationProcess starts the program under QProcess on the offscreen platform, and Run
 * waits for it and ends it at the limit.
 */
#include "tests/window_e2e/station_run.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>

#include "tests/support/firmware_fixture.h"
#include "tests/support/text_lines.h"
#include "tools/demo-station/demo_project.h"

namespace zek::testing {

namespace fs = std::filesystem;

StationFolder::StationFolder(int units, const std::vector<std::string>& sim_args, const std::string& program) {
  fs::create_directories(DumpDir());
  // The simulator arguments follow the fixed ones.
  std::vector<std::string> args{"-n", std::to_string(units), "--unpaced", "--dump", DumpDir()};
  args.insert(args.end(), sim_args.begin(), sim_args.end());
  units_ = std::make_unique<SimUnits>(args);
  fs::create_symlink(program, Path("DorvikLumo_ZEK"));
  FirmwareRecipe firmware;
  firmware.image.assign(8192, 0x5A);
  WriteBytes(Path("DKxLumZEK.FWR"), BuildFirmwareFile(firmware));
  demo::WriteDemoProject(Project(), kDemoKB);
  // Needs units_ made first, since it stats the COMn links in its folder.
  ListUnitsAsUsbPorts(units);
}

StationFolder::~StationFolder() { unsetenv("ZEK_SYSFS_ROOT"); }

// The units are found the way USB serial ports are, with no connection
// file: one FTDI tty per unit, of the unit's device.
void StationFolder::ListUnitsAsUsbPorts(int units) {
  for (int i = 1; i <= units; ++i) {
    struct stat link {};
    if (::stat((units_->Dir() + "/COM" + std::to_string(i)).c_str(), &link) != 0)
      throw std::runtime_error("no link for unit " + std::to_string(i));
    // Unit i becomes ttyUSB(i - 1), so unit 1 is ttyUSB0.
    const fs::path tty = fs::path(Path("sysfs")) / "class" / "tty" / ("ttyUSB" + std::to_string(i - 1));
    fs::create_directories(tty / "device");
    // stat follows the COMn link, so "dev" holds the major:minor of the unit's device itself.
    std::ofstream(tty / "dev") << major(link.st_rdev) << ":" << minor(link.st_rdev) << "\n";
    // Four levels up from ttyUSBn/device is the sysfs root, so the driver link names
    // sysfs/bus/usb-serial/drivers/ftdi_sio.
    fs::create_directory_symlink("../../../../bus/usb-serial/drivers/ftdi_sio", tty / "device" / "driver");
  }
  setenv("ZEK_SYSFS_ROOT", Path("sysfs").c_str(), 1);
}

std::optional<std::vector<std::string>> StationFolder::NewestLog() const {
  std::string newest;
  std::error_code ec;
  // With the error_code form, a missing Log folder, or a file named Log, yields no entries instead
  // of throwing.
  for (const auto& entry : fs::directory_iterator(Path("Log"), ec)) {
    const std::string name = entry.path().filename().string();
    // Names compare byte by byte, so the lexically greatest ZEK_ name counts as newest.
    if (name.rfind("ZEK_", 0) == 0 && name > fs::path(newest).filename().string()) newest = entry.path().string();
  }
  if (newest.empty()) return std::nullopt;
  return ReadLines(newest);
}

std::optional<int> StationFolder::Run(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
  StationLaunch launch;
  launch.arguments = arguments;
  return Run(launch, limit);
}

std::optional<int> StationFolder::Run(const StationLaunch& launch, std::chrono::milliseconds limit) {
  return StationProcess(*this, launch).Finish(limit);
}

StationProcess::StationProcess(StationFolder& folder, const StationLaunch& launch)
    : process_(std::make_unique<QProcess>()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  for (const auto& [name, value] : launch.env) env.insert(QString::fromStdString(name), QString::fromStdString(value));
  QStringList args;
  for (const std::string& a : launch.arguments) args << QString::fromStdString(a);
  QString program = QString::fromStdString(launch.program.empty() ? folder.Path("DorvikLumo_ZEK") : launch.program);
  if (!launch.search_path.empty()) {
    env.insert("PATH", QString::fromStdString(launch.search_path));
    // "sh" becomes $0 and the test's arguments become "$@"; exec replaces the shell, so the
    // process id is the program's.
    args = QStringList{"-c", "exec DorvikLumo_ZEK \"$@\"", "sh"} + args;
    program = "/bin/sh";
  }
  process_->setProcessEnvironment(env);
  // The child's standard error passes through to the test's; standard output is taken but never
  // read.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (!launch.working_dir.empty()) process_->setWorkingDirectory(QString::fromStdString(launch.working_dir));
  // Runs in the child after the fork and before the program is executed.
  if (launch.in_child) process_->setChildProcessModifier(launch.in_child);
  process_->start(program, args);
  if (!process_->waitForStarted(10000)) throw std::runtime_error("the station did not start");
}

StationProcess::~StationProcess() {
  if (process_->state() == QProcess::NotRunning) return;
  process_->kill();
  process_->waitForFinished(10000);
}

bool StationProcess::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (process_->state() == QProcess::NotRunning || std::chrono::steady_clock::now() >= end) return false;
    // Sleeps up to 20 ms but wakes as soon as the program exits, so `done` is polled about 1000
    // times in a 20 s limit.
    process_->waitForFinished(20);
  }
  return true;
}

void StationProcess::Signal(int signo) { ::kill(static_cast<pid_t>(process_->processId()), signo); }

long StationProcess::Pid() const { return static_cast<long>(process_->processId()); }

std::optional<int> StationProcess::Finish(std::chrono::milliseconds limit) {
  if (process_->state() != QProcess::NotRunning) process_->waitForFinished(static_cast<int>(limit.count()));
  // A program killed by a signal ends with CrashExit and falls through to nullopt.
  if (process_->state() == QProcess::NotRunning && process_->exitStatus() == QProcess::NormalExit)
    return process_->exitCode();
  process_->kill();
  process_->waitForFinished(10000);
  return std::nullopt;
}

}  // namespace zek::testing
