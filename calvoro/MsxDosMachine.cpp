#include "MsxDosMachine.h"

#include <cstdio>

namespace {

constexpr uint16_t kBdosTrap = 0xF000;
constexpr uint16_t kStackTop = 0xF37A;

constexpr std::array<uint8_t, 256> buildZeroPage() {
  std::array<uint8_t, 256> page{};
  const auto fill = [&page](int from, int to, uint8_t value) {
    for (int a = from; a <= to; ++a) page[a] = value;
  };
  const auto text = [&page](int at, const char* s) {
    while (*s) page[at++] = static_cast<uint8_t>(*s++);
  };
  // Every restart vector and system entry halts (0000h: the end of the run)
  // or returns at once; 0005h is the BDOS entry.
  fill(0x00, 0x5B, 0x76);
  for (int ret : {0x01, 0x0D, 0x15, 0x1D, 0x25, 0x31, 0x39}) page[ret] = 0xC9;
  page[0x05] = 0xC3;  // JP F000h
  page[0x06] = kBdosTrap & 0xFF;
  page[0x07] = kBdosTrap >> 8;
  page[0x3A] = page[0x3B] = 0x00;
  fill(0x5C, 0xFF, 0x00);
  text(0x5D, "TEMP    MUS");  // FCB 1
  text(0x6D, "-T         ");  // FCB 2
  page[0x80] = 0x1F;            // command tail length: 31
  text(0x81, " TEMP.MUS -E -S                ");
  return page;
}

}  // namespace

const std::array<uint8_t, 256> MsxDosMachine::kZeroPage = buildZeroPage();

MsxDosMachine::MsxDosMachine(std::ostream& console) : m_files(console) {}

bool MsxDosMachine::SetImage(std::vector<uint8_t> image) {
  if (image.size() > kImageSize) return false;
  m_image = std::move(image);
  return true;
}

bool MsxDosMachine::fail(std::string text) {
  m_errorText = std::move(text);
  return false;
}

bool MsxDosMachine::CompileMml(HostFile& mml, HostFile& mgs, bool tFlag, uint64_t budget) {
  m_errorText.clear();
  if (m_image.empty()) return fail("MGSC.COM is not loaded.");

  m_files.ResetFiles();
  m_files.Register("TEMP.MUS", &mml);
  m_files.Register("TEMP.MGS", &mgs);

  m_cpu.Attach(0, &m_ram);
  m_ram.Reset();
  m_ram.LoadBlock(kZeroPage.data(), 0x0000, kZeroPage.size());
  if (tFlag) {
    // Straight behind "-S": the tail reads " TEMP.MUS -E -S-T".
    m_ram.Write(0x90, '-', 0);
    m_ram.Write(0x91, 'T', 0);
  }
  m_ram.LoadBlock(m_image.data(), 0x0100, m_image.size());

  m_cpu.Reset();
  m_cpu.Write(kBdosTrap, 0x76, 0);      // HALT: the BDOS trap
  m_cpu.Write(kBdosTrap + 1, 0xC9, 0);  // RET to the caller of 0005h
  // A return address F37Ch on the stack, a HALT there and a jump to itself:
  // a program that ends with RET halts at F37Ch, which is reported.
  const uint8_t stack[] = {0x7C, 0xF3, 0x76, 0x18, 0xFE, 0x00};
  for (size_t n = 0; n < sizeof stack; ++n) m_cpu.Write(kStackTop + n, stack[n], 0);
  m_cpu.SetSp(kStackTop);

  uint64_t cycles = 0;
  uint16_t pc = 0x0100;
  for (;;) {
    m_cpu.SetPc(pc);
    m_cpu.TakeHaltLength();
    while (!m_cpu.Halted()) {
      cycles += m_cpu.Execute(kSlice);
      if (cycles >= budget)
        return fail("MGSC.COM did not end within " + std::to_string(budget) + " cycles.");
    }
    pc = m_cpu.GetPc();
    if (pc == 0x0000) return true;
    if (pc == 0x0038) {
      pc = 0x0039;
      continue;
    }
    if (pc != kBdosTrap) {
      char text[32];
      std::snprintf(text, sizeof text, "CPU halted at:%04x\n", pc);
      return fail(text);
    }
    if (!m_files.BdosCall(m_cpu)) {
      char text[48];
      std::snprintf(text, sizeof text, "Unsupported BDOS call : Function %02XH",
                    m_cpu.GetRegister(z80::kC));
      return fail(text);
    }
    m_cpu.SetRegister(z80::kL, m_cpu.GetRegister(z80::kA));
    m_cpu.SetRegister(z80::kH, m_cpu.GetRegister(z80::kB));
    pc = kBdosTrap + 1;
  }
}
