#include "Launcher.h"

#include "AsmRewriter.h"
#include "AtomicFile.h"
#include "BasicConverter.h"
#include "BinaryOutputs.h"
#include "EmulatorCommands.h"
#include "TextUtil.h"

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace brakel {

std::string UsageText() {
    // The trailing blanks belong to the text: the lines were wrapped at a fixed width.
    return "brakel [infile=input filename] [editdisk=editdisk path] [msxemu=msx \n"
           "emulator path] [org=start address] [outdir=output directory] \n"
           "[bloader=0|1(copyBloader)] [view=0|1(view source)] [option=openMSX \n"
           "option] [rom=0|1] [rommode=0(ccz80)|1(ccZ80++)] [romsize=size of \n"
           "rom] [data=data \n"
           "address]\n"
           "\n"
           "CTRL+A: Select all\n"
           "CTRL+L: Find next\n"
           "ESC: Quit";
}

Launcher::Launcher(LaunchHost& host, fs::path exeDir, std::vector<std::string> args, bregexp::TBRegExp& re)
    : m_host(host),
      m_exeDir(std::move(exeDir)),
      m_args(std::move(args)),
      m_re(re),
      m_products(host, m_exeDir / buildrecord::kProductsRecord),
      m_viewText(UsageText()) {}

LaunchOutcome Launcher::run() {
    try {
        return dispatch();
    } catch (const std::exception& e) {
        return failed(e.what());
    }
}

LaunchOutcome Launcher::failed(const std::string& message, LaunchOutcome then) {
    m_host.showMessage(message, "error");
    return then;
}

LaunchOutcome Launcher::dispatch() {
    const fs::path rulePath = m_exeDir / "basrep.def";
    auto rules = platform::ReadFileBytes(rulePath);
    if (!rules) throw std::runtime_error("cannot open file " + rulePath.string());
    m_rules = SplitLines(*rules);

    m_job.diskImage = m_exeDir / "brakel.dsk";
    m_job.diskFile = m_exeDir / "autoexec.bas";
    m_job.editDisk = m_args.value("editdisk");
    const std::string msxEmu = m_args.value("msxemu");
    m_job.emulator = {msxEmu, IsOpenMsx(msxEmu), m_args.value("option")};
    m_job.outdir = m_args.value("outdir");
    m_job.folderRecord = m_exeDir / "diskfolder.rec";
    m_job.emulatorOutput = m_exeDir / "emulator.log";

    if (m_job.emulator.openMsx && !m_args.isOne("rom") && m_args.value("outdir").empty()) {
        m_viewText += "\nneed outdir";
        return LaunchOutcome::ShowWindow;
    }
    const fs::path infile = m_args.value("infile");
    const std::string ext = platform::ToLowerAscii(infile.extension().string());
    // The program goes onto an MSX disk under its MSX name: a name without one is
    // refused before anything is built. View source puts nothing on a disk.
    const bool toDisk = (ext == ".bas" && !m_args.isOne("view")) || ext == ".mgs" || (ext == ".bin" && !m_args.isOne("rom"));
    if (toDisk) ShortName(infile);
    if (ext == ".bas") return basJob(infile);
    if (ext == ".asm") return asmJob(infile);
    if (ext == ".bin") return binJob(infile);
    if (ext == ".mgs") {
        // A compiled music file goes onto the disk as it is, like an MSX-DOS program.
        m_job.diskFile = infile;
        closeConsole();
        return startSequence();
    }
    return LaunchOutcome::ShowWindow;
}

LaunchOutcome Launcher::showFile(const fs::path& path) {
    try {
        m_viewText = ReadSourceFile(path);
    } catch (const std::exception& e) {
        return failed(e.what(), LaunchOutcome::ShowWindow);
    }
    m_viewIsFile = true;
    return LaunchOutcome::ShowWindow;
}

LaunchOutcome Launcher::basJob(const fs::path& infile) {
    const fs::path output = m_exeDir / "autoexec.bas";
    ConvertStructuredBasicFile(m_rules, infile, output, m_re);
    if (m_args.isOne("view")) return showFile(output);
    m_job.diskFile = output;
    return startSequence();
}

LaunchOutcome Launcher::asmJob(const fs::path& infile) {
    if (m_args.isOne("view")) return showFile(infile);
    const bool rom = m_args.isOne("rom");
    if (!rom && !m_args.is("rom", "2")) return LaunchOutcome::ShowWindow;
    const int romMode = ToInteger(m_args.value("rommode"));
    const fs::path tmp = WithExtension(infile, ".tmp");
    if (!m_products.mayReplace(tmp, "the source rewritten from " + infile.filename().string())) return LaunchOutcome::Quit;
    RewriteAsmFile(infile, tmp, rom ? AsmKind::Rom : AsmKind::MsxDos, romMode, m_args.value("data"));
    m_products.wrote(tmp);
    return LaunchOutcome::Quit;
}

LaunchOutcome Launcher::romJob(const fs::path& infile) {
    const int romSize = ToInteger(m_args.value("romsize"));
    if (romSize <= 0)
        return failed("romsize must be a size in bytes greater than 0, not " + m_args.value("romsize"),
                      LaunchOutcome::ShowWindow);
    auto binary = platform::ReadFileBytes(infile);
    if (!binary) return failed("file not found!\n" + infile.string(), LaunchOutcome::ShowWindow);
    // The rewritten source puts the variables after "org #data", so the flat binary
    // runs on in zeros past the ROM: those are cut silently, anything else is asked.
    if (const auto cut = FirstCutNonZero(*binary, size_t(romSize))) {
        const std::string question = infile.filename().string() + " has " + std::to_string(binary->size()) +
                                     " bytes, more than the ROM size of " + std::to_string(romSize) +
                                     " bytes (\"romsize\"): the last " +
                                     std::to_string(binary->size() - size_t(romSize)) +
                                     " bytes would be cut off, and the byte at offset " + std::to_string(*cut) +
                                     " is not zero.\n\nStart the emulator on the cut ROM image?";
        if (!m_host.confirm(question, "romsize")) return LaunchOutcome::Quit;
    }
    if (!m_products.mayReplace(WithExtension(infile, ".rom"), "the ROM image of " + infile.filename().string()))
        return LaunchOutcome::Quit;
    try {
        m_job.romImage = WriteRomImage(infile, size_t(romSize));
    } catch (const std::exception& e) {
        return failed(e.what(), LaunchOutcome::ShowWindow);
    }
    m_products.wrote(m_job.romImage);
    return startSequence();
}

LaunchOutcome Launcher::binJob(const fs::path& infile) {
    if (m_args.isOne("rom")) return romJob(infile);
    if (m_args.is("rom", "2")) {
        m_args.setValue("bloader", "0");
        const fs::path com = WithExtension(infile, ".COM");
        CheckFitsAddressSpace(infile, 0x100);  // MSX-DOS loads a program at 0100h
        if (!m_products.mayReplace(com, "the MSX-DOS program " + infile.filename().string())) return LaunchOutcome::Quit;
        std::error_code ec;
        fs::rename(infile, com, ec);
        if (ec) return failed("cannot rename " + infile.string() + " to " + com.string() + ": " + ec.message());
        m_products.wrote(com);
        m_args.setValue("infile", com.string());
        m_job.diskFile = com;
        m_job.diskImage = m_exeDir / "brakel_dos.dsk";
        m_job.needsDos = true;
    } else {
        const std::string orgText = m_args.value("org");
        const auto org = ParseOrg(orgText);
        if (!org) return failed("org \"" + orgText + "\" holds no hexadecimal start address");
        m_job.loaderFile = m_exeDir / "autoexec.bas";
        m_job.loaderTarget = m_job.outdir / ShortName(WithExtension(infile.filename(), ".bas"));
        m_job.diskFile = infile;
        const fs::path saved = WithExtension(infile, ".org");
        CheckFitsAddressSpace(infile, *org);
        if (!m_products.mayReplace(saved, "the compiler's binary " + infile.filename().string() +
                                              " (" + infile.filename().string() + " becomes the BLOAD file)"))
            return LaunchOutcome::Quit;
        WriteBloadHeader(infile, saved, *org);
        m_products.wrote(saved);
        m_job.loader = m_args.isOne("bloader");
    }
    closeConsole();
    return startSequence();
}

void Launcher::closeConsole() {
    // The editor's console hides on this request; its output has been read by now.
    if (WindowHandle console = m_host.findWindow("Console_"); !console.empty()) m_host.postClose(console);
}

LaunchOutcome Launcher::startSequence() {
    m_job.source = m_args.value("infile");
    m_job.targetName = ShortName(m_job.source);
    m_sequence = std::make_unique<LaunchSequence>(m_host, m_job);
    return LaunchOutcome::RunSequence;
}

}  // namespace brakel
