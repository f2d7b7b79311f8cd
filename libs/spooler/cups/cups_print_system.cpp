/*
 * Talks to the CUPS scheduler over one fresh connection per call, finds the destination a printer
 * name stands for, then sends a PDF, reads its media or lists the queues. Each call keeps an
 * IdleWatch on its stack and lends it to the connection, so the watch is declared first and
 * outlives it. Failures are classified from that watch and from CUPS's last error, which the next
 * CUPS request may overwrite, so the error is taken before any clean-up request. The owning
 * pointers release the destination info, the destination and the connection in that order on every
 * return.
 */
#include "spooler/cups/cups_print_system.h"

#include <cups/cups.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace spooler {

namespace {

constexpr size_t kWriteChunk = 64 * 1024;

// Set when a request outlives the idle time-out, so the failure reads as one.
struct IdleWatch {
  // Nothing clears it during a call, so once a request has timed out, later failures on the same
  // connection count as time-outs too.
  bool timed_out = false;
};

// Returning 0 tells CUPS to abandon the request; any other value would make it go on waiting.
int give_up_on_idle(http_t*, void* data) {
  static_cast<IdleWatch*>(data)->timed_out = true;
  return 0;
}

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

struct DestFreer {
  // A named destination comes back as an array of one, hence the count of 1.
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFreer>;

struct InfoFreer {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, InfoFreer>;

std::string last_error_text() {
  const char* text = cupsLastErrorString();
  return text && *text ? text : ippErrorString(cupsLastError());
}

SpoolError unreachable(std::string text) { return {SpoolError::Kind::Unreachable, std::move(text)}; }

// The connection to the scheduler itself; none when it cannot be reached.
Http connect_scheduler(const CupsTimeouts& timeouts, double idle_seconds, IdleWatch& watch,
                       std::string& error) {
  // Cleared so that a value left by an earlier call is not reported as the reason this connection
  // failed.
  errno = 0;
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              timeouts.connect_ms, nullptr);
  if (!http) {
    error = errno ? std::strerror(errno) : last_error_text();
    return nullptr;
  }
  // Connecting has its own limit in connect_ms; this one covers the requests that follow. CUPS
  // keeps the address of the watch, so the caller's object must live as long as the returned
  // connection.
  httpSetTimeout(http, idle_seconds, give_up_on_idle, &watch);
  return Http(http);
}

// A failed request: a time-out, a lost connection or the scheduler's refusal.
SpoolError request_error(const IdleWatch& watch) {
  // Tested first, because an abandoned request also leaves a CUPS error behind that would
  // otherwise pass for a lost connection or a refusal.
  if (watch.timed_out) return {SpoolError::Kind::TimedOut, last_error_text()};
  if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return unreachable(last_error_text());
  return {SpoolError::Kind::Refused, last_error_text()};
}

// The reverse of the split in named_dest: queue Reception with instance draft gives
// "Reception/draft".
std::string dest_name(const cups_dest_t& dest) {
  std::string name = dest.name ? dest.name : "";
  if (dest.instance && *dest.instance) name.append("/").append(dest.instance);
  return name;
}

// The entries point into the given strings without copying them, so those must stay alive and
// unchanged while the result is in use. In submit they belong to the local request's options.
std::vector<cups_option_t> cups_options(const std::vector<JobOption>& options) {
  std::vector<cups_option_t> out;
  out.reserve(options.size());
  for (const JobOption& option : options)
    out.push_back({const_cast<char*>(option.first.c_str()), const_cast<char*>(option.second.c_str())});
  return out;
}

// The queue a printer name names ("queue/instance" names one instance of a queue; empty, the
// default destination), or none.
Dest named_dest(http_t* http, const std::string& printer) {
  std::string queue = printer;
  std::string instance;
  // Splits at the first slash: "Reception/draft" asks for that instance, and "Reception" passes a
  // null instance. An empty queue name becomes null, which asks CUPS for the default.
  if (size_t slash = queue.find('/'); slash != std::string::npos) {
    instance = queue.substr(slash + 1);
    queue.resize(slash);
  }
  return Dest(cupsGetNamedDest(http, queue.empty() ? nullptr : queue.c_str(),
                               instance.empty() ? nullptr : instance.c_str()));
}

}  // namespace

SpoolResult CupsPrintSystem::submit(const SpoolRequest& request, std::span<const uint8_t> pdf) {
  IdleWatch watch;
  std::string error;
  Http scheduler = connect_scheduler(timeouts_, timeouts_.idle_seconds, watch, error);
  if (!scheduler) return {unreachable(error), {}};

  Dest dest = named_dest(scheduler.get(), request.printer);
  if (!dest) {
    // A missing destination can also mean that the lookup itself failed, so that is ruled out
    // before the name or the default is blamed.
    if (watch.timed_out || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
      return {request_error(watch), {}};
    if (request.printer.empty()) return {SpoolError{SpoolError::Kind::NoDefault, ""}, {}};
    return {SpoolError{SpoolError::Kind::PrinterMissing, request.printer}, {}};
  }

  // The scheduler that lists a queue also takes its jobs; the queue's own
  // advertised address may name a host this client cannot resolve alike.
  http_t* http = scheduler.get();
  DestInfo info(cupsCopyDestInfo(http, dest.get()));
  if (!info) return {request_error(watch), {}};

  std::vector<cups_option_t> options = cups_options(request.options);
  int job_id = 0;
  // Statuses up to this one are IPP successes, including the answer that some attributes were
  // ignored or substituted. From here on the job exists on the scheduler, even before it has a
  // document.
  if (cupsCreateDestJob(http, dest.get(), info.get(), &job_id, request.title.c_str(), int(options.size()),
                        options.data()) > IPP_STATUS_OK_EVENTS_COMPLETE)
    return {request_error(watch), {}};

  // The final 1 marks this as the job's last document. CONTINUE means the scheduler is ready for
  // the data.
  bool sent = cupsStartDestDocument(http, dest.get(), info.get(), job_id, request.title.c_str(),
                                    CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
  for (size_t at = 0; sent && at < pdf.size(); at += kWriteChunk) {
    // The last piece is shorter: 300,000 bytes go out as four writes of 65,536 and one of 37,856.
    size_t length = std::min(kWriteChunk, pdf.size() - at);
    sent = cupsWriteRequestData(http, reinterpret_cast<const char*>(pdf.data() + at), length) ==
           HTTP_STATUS_CONTINUE;
  }
  // Finishing reads the scheduler's answer, which names a refused document.
  ipp_status_t finished = cupsFinishDestDocument(http, dest.get(), info.get());
  if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // Captured before the cancel request, which would replace the error text. The cancel keeps a
    // job without a full document from staying queued; after a time-out it is left out, since it
    // would wait on the same silent scheduler.
    SpoolError failure = request_error(watch);
    if (!watch.timed_out) cupsCancelDestJob(http, dest.get(), job_id);
    return {failure, {}};
  }
  return {std::nullopt, SpoolReceipt{job_id, dest_name(*dest)}};
}

// Every failure gives an empty result, which exact_paper reads as a printer that says nothing
// about its sizes.
PrinterPapers CupsPrintSystem::papers(const std::string& printer) {
  IdleWatch watch;
  std::string error;
  Http scheduler = connect_scheduler(timeouts_, timeouts_.list_seconds, watch, error);
  if (!scheduler) return {};
  Dest dest = named_dest(scheduler.get(), printer);
  if (!dest) return {};
  DestInfo info(cupsCopyDestInfo(scheduler.get(), dest.get()));
  if (!info) return {};
  // The media names are self-describing (na_letter_8.5x11in); custom_min_ and custom_max_
  // ones bound the custom sizes.
  PrinterPapers out;
  ipp_attribute_t* supported = cupsFindDestSupported(scheduler.get(), dest.get(), info.get(), CUPS_MEDIA);
  for (int i = 0; supported && i < ippGetCount(supported); ++i) {
    const char* name = ippGetString(supported, i, nullptr);
    // For na_letter_8.5x11in the size is 21590 by 27940, and dividing by 25.4 gives 850 by 1100
    // hundredths of an inch. Names the lookup cannot read are skipped.
    pwg_media_t* size = name ? pwgMediaForPWG(name) : nullptr;
    if (!size) continue;
    // PWG sizes are in hundredths of a millimetre.
    PrinterPaper paper{name, int(std::lround(size->width / 25.4)), int(std::lround(size->length / 25.4))};
    const std::string_view text = name;
    if (text.starts_with("custom_min_"))
      out.custom_min = std::move(paper);
    else if (text.starts_with("custom_max_"))
      out.custom_max = std::move(paper);
    else
      out.papers.push_back(std::move(paper));
  }
  return out;
}

core::Result<std::vector<PrinterInfo>> CupsPrintSystem::destinations() {
  IdleWatch watch;
  std::string error;
  Http scheduler = connect_scheduler(timeouts_, timeouts_.list_seconds, watch, error);
  if (!scheduler) return core::fail(spool_error_text(unreachable(error)));

  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(scheduler.get(), &dests);
  // A count of 0 is ambiguous: with one of these errors it is a failure, otherwise the scheduler
  // simply has no queues and the list is empty.
  if (count == 0 && (watch.timed_out || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)) {
    cupsFreeDests(count, dests);
    return core::fail(spool_error_text(request_error(watch)));
  }
  std::vector<PrinterInfo> printers;
  printers.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& dest = dests[i];
    PrinterInfo info{dest_name(dest), dest.is_default != 0, std::nullopt};
    // The option is a decimal bit mask. Without it duplex stays unset, which is not the same as
    // false.
    if (const char* type = cupsGetOption("printer-type", dest.num_options, dest.options))
      info.duplex = (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_DUPLEX) != 0;
    printers.push_back(std::move(info));
  }
  cupsFreeDests(count, dests);
  return printers;
}

}  // namespace spooler
