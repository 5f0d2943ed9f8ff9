// hwmb-web: the stand-in of the maker's web services. Serves the files
// under a root folder over HTTP (the system notices under notify/game/,
// the advert pages), takes the share's picture uploads (POST /img/upload,
// checked and stored under img/ of the root with one line per upload in
// img/uploads.txt, answered with the picture's address), and logs one line
// per request with its query. Started by the test fixtures and the run
// script on a free port and stopped by its pid.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "peers/web/ImageUpload.h"
#include "peers/web/WebRoot.h"

namespace {

httplib::Server* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->stop();
}

struct WebConfig {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string root = ".";
  std::string logFile;
  int delayMs = 0;
};

const char kUsage[] =
    "usage: hwmb-web --listen ADDR:PORT --root DIR [--log FILE] "
    "[--delay-ms N]\n"
    "  --listen    address and port (port 0: a free one, printed as "
    "\"listening N\")\n"
    "  --root      folder whose files are served\n"
    "  --log       one line per request is appended here (else stderr)\n"
    "  --delay-ms  wait this long before each reply (tests of slow "
    "downloads)\n";

bool ParseArgs(int argc, char** argv, WebConfig* config, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) {
      *error = "missing value for " + arg;
      return false;
    }
    std::string value = argv[++i];
    if (arg == "--listen") {
      size_t colon = value.rfind(':');
      if (colon == std::string::npos) {
        *error = "--listen needs ADDR:PORT";
        return false;
      }
      config->host = value.substr(0, colon);
      char* end = nullptr;
      long port = std::strtol(value.c_str() + colon + 1, &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) {
        *error = "bad port in --listen";
        return false;
      }
      config->port = static_cast<int>(port);
    } else if (arg == "--root") {
      config->root = value;
    } else if (arg == "--log") {
      config->logFile = value;
    } else if (arg == "--delay-ms") {
      config->delayMs = std::atoi(value.c_str());
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

class RequestLog {
 public:
  explicit RequestLog(const std::string& path) {
    if (!path.empty()) file_ = std::fopen(path.c_str(), "a");
  }
  ~RequestLog() {
    if (file_) std::fclose(file_);
  }
  void Write(const httplib::Request& req, int status, size_t bytes,
             const std::string& note = std::string()) {
    std::lock_guard<std::mutex> lock(mutex_);
    FILE* out = file_ ? file_ : stderr;
    // The request target as sent: path and query.
    const std::string& target = req.target.empty() ? req.path : req.target;
    std::fprintf(out, "%s %s %s %d %zu%s%s\n", req.remote_addr.c_str(),
                 req.method.c_str(), target.c_str(), status, bytes,
                 note.empty() ? "" : " ", note.c_str());
    std::fflush(out);
  }

 private:
  std::mutex mutex_;
  FILE* file_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  WebConfig config;
  std::string error;
  if (!ParseArgs(argc, argv, &config, &error)) {
    std::fprintf(stderr, "hwmb-web: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  RequestLog log(config.logFile);
  httplib::Server server;
  // The upload is checked from its raw bytes, which the HTTP library hands
  // over only for a body that is not multipart: the header is renamed before
  // routing (the request object is the server's own, not a constant).
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    if (req.path == "/img/upload" && req.has_header("Content-Type")) {
      auto& headers = const_cast<httplib::Headers&>(req.headers);
      const std::string type = req.get_header_value("Content-Type");
      headers.erase("Content-Type");
      headers.emplace("X-Upload-Content-Type", type);
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  std::mutex uploadMutex;
  // Numbers go on from the uploads an earlier run stored under this root.
  int uploads = 0;
  {
    std::ifstream earlier(config.root + "/img/uploads.txt");
    std::string line;
    while (std::getline(earlier, line)) ++uploads;
  }
  server.Post("/img/upload", [&](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
    std::string body;
    bool tooLarge = false;
    reader([&](const char* data, size_t n) {
      if (body.size() + n > kImageUploadLimit + 4096) {
        tooLarge = true;
        return false;
      }
      body.append(data, n);
      return true;
    });
    ImageUpload upload;
    const std::string fault =
        tooLarge ? std::string("the upload is too large")
                 : CheckImageUpload(req.get_header_value("X-Upload-Content-Type"),
                                    req.get_header_value("Content-Length"), body, &upload);
    if (!fault.empty()) {
      res.status = 400;
      res.set_content(fault + "\n", "text/plain");
      log.Write(req, 400, body.size(), fault);
      return;
    }
    std::lock_guard<std::mutex> lock(uploadMutex);
    const std::string stored = std::to_string(++uploads) + "_" + upload.fileName;
    const std::string folder = config.root + "/img";
    ::mkdir(folder.c_str(), 0755);
    std::ofstream out(folder + "/" + stored, std::ios::binary);
    out.write(upload.jpeg.data(), static_cast<std::streamsize>(upload.jpeg.size()));
    out.close();
    std::ofstream list(folder + "/uploads.txt", std::ios::app);
    list << stored << " " << upload.jpeg.size() << " " << upload.width << "x" << upload.height
         << " " << req.target << "\n";
    list.close();
    const std::string address = "http://" + req.get_header_value("Host") + "/img/" + stored;
    res.status = 200;
    res.set_content(address + "\r\n", "text/plain");
    log.Write(req, 200, body.size());
  });
  server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    if (config.delayMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(config.delayMs));
    }
    std::string file = WebRootFile(config.root, req.path);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      log.Write(req, 404, 0);
      return;
    }
    std::ostringstream body;
    body << in.rdbuf();
    std::string text = body.str();
    res.status = 200;
    res.set_content(text, "application/octet-stream");
    log.Write(req, 200, text.size());
  });
  int port = config.port;
  if (port == 0) {
    port = server.bind_to_any_port(config.host);
  } else if (!server.bind_to_port(config.host, port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "hwmb-web: cannot listen on %s:%d\n",
                 config.host.c_str(), config.port);
    return 1;
  }
  std::printf("listening %d\n", port);
  std::fflush(stdout);
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  server.listen_after_bind();
  return 0;
}
