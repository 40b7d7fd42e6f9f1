/* brisko-httpd from the outside: one server (two workers, the extension
 * loaded, a one-second time limit, small limits) on a free loopback port,
 * and requests as clients send them, well-formed and not. */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "http_client.h"

using namespace httpd_test;

namespace {

server *site = nullptr;

const char params_page[] = R"PHP(<?php
echo "GET:"; print_r($_GET);
echo "POST:"; print_r($_POST);
echo "COOKIE:"; print_r($_COOKIE);
echo "REQUEST:"; print_r($_REQUEST);
echo "long forms:", ($HTTP_GET_VARS == $_GET && $HTTP_POST_VARS == $_POST && $HTTP_COOKIE_VARS == $_COOKIE
    && $HTTP_SERVER_VARS == $_SERVER) ? "same" : "differ", "\n";
foreach (array("REQUEST_METHOD", "REQUEST_URI", "QUERY_STRING", "SCRIPT_NAME", "SCRIPT_FILENAME", "PHP_SELF",
               "PATH_INFO", "DOCUMENT_ROOT", "SERVER_NAME", "SERVER_PORT", "SERVER_SOFTWARE", "REMOTE_ADDR",
               "HTTP_X_CUSTOM", "HTTP_USER_AGENT", "CONTENT_TYPE") as $k) {
    echo $k, "=", isset($_SERVER[$k]) ? $_SERVER[$k] : "(unset)", "\n";
}
echo "sapi=", php_sapi_name(), "\n";
)PHP";

const char headers_page[] = R"PHP(<?php
$case = $_GET["case"];
echo "body of $case\n";
if ($case == "status") header("HTTP/1.0 404 Not Found");
if ($case == "status_text") header("HTTP/1.1 418 I'm a teapot");
if ($case == "location") header("Location: /elsewhere");
if ($case == "moved") { header("HTTP/1.1 301 Moved Permanently"); header("Location: /new"); }
if ($case == "replace") { header("X-One: a"); header("X-One: b"); header("X-Two: a"); header("X-Two: b", false); }
if ($case == "type") header("Content-Type: text/plain; charset=utf-8");
if ($case == "cookie") { setcookie("plain", "a b;c"); setcookie("gone", ""); setcookie("full", "v", 1136073600, "/p", "example.com", 1); }
if ($case == "framing") { header("Content-Length: 3"); header("Connection: keep-alive"); header("Transfer-Encoding: chunked"); }
if ($case == "bad_status") header("HTTP/1.0 99 Too Low");
if ($case == "after_output") { echo str_repeat("x", 10); header("X-Late: yes"); }
if ($case == "auth") {
    if (!isset($_SERVER["PHP_AUTH_USER"])) header("WWW-Authenticate: Basic realm=\"shop\"");
    else echo "user ", $_SERVER["PHP_AUTH_USER"], ", password ", $_SERVER["PHP_AUTH_PW"], ", ", $_SERVER["AUTH_TYPE"], "\n";
}
echo "headers_sent=", headers_sent() ? "yes" : "no", "\n";
)PHP";

const char errors_page[] = R"PHP(<?php
echo "start\n";
$x = strlen();
echo @strlen(), "silenced\n";
echo $undefined_notice_hidden;
trigger_missing_function();
echo "never\n";
)PHP";

void set_up_site(server &s)
{
    s.put("params.php", params_page);
    s.put("headers.php", headers_page);
    s.put("errors.php", errors_page);
    s.put("loop.php", "<?php echo \"partial output\\n\";\nwhile (true) { $i++; }\n");
    s.put("sleepy.php", "<?php echo \"going to sleep\\n\";\nsleep(60);\necho \"never\";\n");
    s.put("nap.php", "<?php usleep((int)$_GET['ms'] * 1000); echo 'rested ', posix_getpid();\n");
    s.put("crash.php", "<?php echo 'dying'; posix_kill(posix_getpid(), (int)$_GET['signal']); echo 'never';\n");
    s.put("pid.php", "<?php echo posix_getpid();\n");
    s.put("upload.php", "<?php $f = $_FILES['doc'];\n"
                        "echo $_POST['title'], '|', $f['name'], '|', $f['type'], '|', $f['size'], '|', $f['error'], '|';\n"
                        "echo move_uploaded_file($f['tmp_name'], $_GET['to']) ? 'moved' : 'kept', '|';\n"
                        "echo is_uploaded_file($f['tmp_name']) ? 'still' : 'gone';\n");
    s.put("index.php", "<?php echo 'root index';\n");
    s.put("sub/index.html", "<p>sub index</p>\n");
    s.put("sub/UPPER.PHP", "<?php echo 'upper-case extension runs';\n");
    s.put("noindex/file.txt", "x");
    s.put("style.css", "body { color: red }\n");
    s.put("readme.txt", "plain text\n");
    s.put("data.json", "{\"a\": 1}\n");
    s.put("app.js", "var a = 1;\n");
    s.put("page.html", "<!DOCTYPE html><title>t</title>\n");
    s.put("blob.unknownext", std::string("\x00\x01\x02\xff", 4));
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string(1000, '\x42');
    s.put("logo.png", png);
    s.put(".hidden", "SECRET-HIDDEN");
    write_file(s.dir / "outside" / "secret.txt", "SECRET-OUTSIDE");
    write_file(s.dir / "outside" / "secret.php", "<?php echo 'SECRET-SCRIPT';");
    fs::create_directory_symlink(s.dir / "outside", s.root / "link_out");
    fs::create_symlink(s.dir / "outside" / "secret.txt", s.root / "link_file");
    fs::create_symlink(s.root / "style.css", s.root / "link_in.css");
    fs::create_directories(s.root / "idx");
    fs::create_symlink(s.dir / "outside" / "secret.php", s.root / "idx" / "index.php");
    mkfifo((s.root / "fifo.txt").c_str(), 0644);
}

class Httpd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        site = new server;
        set_up_site(*site);
        site->start({"--workers", "2", "-d", "max_execution_time=1", "--max-body", "65536", "--keepalive-timeout",
                     "2", "--timeout", "3"});
    }
    static void TearDownTestSuite()
    {
        EXPECT_EQ(site->stop(), 0) << site->error_log();
        delete site;
        site = nullptr;
    }

    static response must_fetch(const std::string &raw, bool head = false)
    {
        std::optional<response> r = fetch(site->port, raw, head);
        if (!r)
            ADD_FAILURE() << "no response to: " << raw.substr(0, 200);
        return r.value_or(response{});
    }
};

bool contains(const std::string &haystack, const std::string &needle)
{
    return haystack.find(needle) != std::string::npos;
}

} // namespace

TEST_F(Httpd, FormUploadsReachTheScriptAndCanBeMoved)
{
    fs::path target = site->dir / "uploaded.bin";
    std::string data("\x89PNG\r\n\x1a\n\0\xff\r\n--Bx", 16);
    std::string body = "--B\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nMy photo\r\n"
                       "--B\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"/home/me/p.png\"\r\n"
                       "Content-Type: image/png\r\n\r\n" + data + "\r\n--B--\r\n";
    response r = must_fetch(post("/upload.php?to=" + target.string(), body, "multipart/form-data; boundary=B"));
    EXPECT_EQ(r.body, "My photo|p.png|image/png|16|0|moved|gone");
    EXPECT_EQ(read_file(target), data);

    /* A file the script leaves is removed when its request ends. */
    fs::path before = fs::temp_directory_path();
    auto count_uploads = [&] {
        int n = 0;
        for (const auto &entry : fs::directory_iterator(before))
            if (entry.path().filename().string().rfind("php", 0) == 0 && entry.path().filename().string().size() == 9)
                n++;
        return n;
    };
    int uploads_before = count_uploads();
    r = must_fetch(post("/upload.php?to=/no/such/dir/x", body, "multipart/form-data; boundary=B"));
    EXPECT_EQ(r.body.substr(r.body.size() - 10), "kept|still") << r.body;
    EXPECT_EQ(count_uploads(), uploads_before);
}

TEST_F(Httpd, QueryFormAndCookieParameters)
{
    response r = must_fetch(
        "POST /params.php/extra/path?a[]=1&a[]=2&b[x]=y&c=%41+B&same=get HTTP/1.1\r\nHost: example.test:8080\r\n"
        "Cookie: k=v%20w; same=cookie\r\nX-Custom: custom value\r\nUser-Agent: tester\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 23\r\n\r\n"
        "p[]=x&p[]=y&same=post&q");
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r["Content-Type"], "text/html");
    EXPECT_EQ(r["Content-Length"], std::to_string(r.body.size()));
    const std::string &b = r.body;
    EXPECT_TRUE(contains(b, "GET:Array\n(\n    [a] => Array\n        (\n            [0] => 1\n            [1] => 2\n"
                            "        )\n\n    [b] => Array\n        (\n            [x] => y\n        )\n\n"
                            "    [c] => A B\n    [same] => get\n)\n"))
        << b;
    EXPECT_TRUE(contains(b, "POST:Array\n(\n    [p] => Array\n        (\n            [0] => x\n            [1] => y\n"
                            "        )\n\n    [same] => post\n)\n"))
        << b;
    EXPECT_TRUE(contains(b, "COOKIE:Array\n(\n    [k] => v w\n    [same] => cookie\n)\n")) << b;
    EXPECT_TRUE(contains(b, "    [same] => cookie\n    [p] => Array")) << "GET, POST, COOKIE in order: " << b;
    EXPECT_TRUE(contains(b, "long forms:same\n"));
    std::string root = fs::canonical(site->root).string();
    for (const std::string &line :
         {std::string("REQUEST_METHOD=POST"),
          std::string("REQUEST_URI=/params.php/extra/path?a[]=1&a[]=2&b[x]=y&c=%41+B&same=get"),
          std::string("QUERY_STRING=a[]=1&a[]=2&b[x]=y&c=%41+B&same=get"), std::string("SCRIPT_NAME=/params.php"),
          "SCRIPT_FILENAME=" + root + "/params.php", std::string("PHP_SELF=/params.php/extra/path"),
          std::string("PATH_INFO=/extra/path"), "DOCUMENT_ROOT=" + root, std::string("SERVER_NAME=example.test"),
          "SERVER_PORT=" + std::to_string(site->port), std::string("SERVER_SOFTWARE=brisko-httpd/1.0"),
          std::string("REMOTE_ADDR=127.0.0.1"), std::string("HTTP_X_CUSTOM=custom value"),
          std::string("HTTP_USER_AGENT=tester"), std::string("CONTENT_TYPE=application/x-www-form-urlencoded"),
          std::string("sapi=brisko-httpd")})
        EXPECT_TRUE(contains(b, line + "\n")) << line << "\n" << b;
}

TEST_F(Httpd, HeadersStatusesAndCookies)
{
    auto page = [](const std::string &c) { return must_fetch(get("/headers.php?case=" + c)); };
    response r = page("status");
    EXPECT_EQ(r.status, 404u);
    EXPECT_EQ(r.reason, "Not Found");
    EXPECT_EQ(r.body, "body of status\nheaders_sent=no\n");
    r = page("status_text");
    EXPECT_EQ(r.status, 418u);
    EXPECT_EQ(r.reason, "I'm a teapot");
    r = page("location");
    EXPECT_EQ(r.status, 302u);
    EXPECT_EQ(r["Location"], "/elsewhere");
    r = page("moved");
    EXPECT_EQ(r.status, 301u) << "a redirect status set first stays";
    r = page("replace");
    EXPECT_EQ(r.count("X-One"), 1);
    EXPECT_EQ(r["X-One"], "b");
    EXPECT_EQ(r.count("X-Two"), 2);
    r = page("type");
    EXPECT_EQ(r["Content-Type"], "text/plain; charset=utf-8");
    EXPECT_EQ(r.count("Content-Type"), 1);
    r = page("cookie");
    std::vector<std::string> cookies;
    for (const auto &f : r.fields)
        if (beast::iequals(f.first, "Set-Cookie"))
            cookies.push_back(f.second);
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_EQ(cookies[0], "plain=a+b%3Bc");
    EXPECT_TRUE(std::regex_match(cookies[1], std::regex("gone=deleted; expires=\\w{3}, \\d\\d-\\w{3}-\\d{4} "
                                                        "\\d\\d:\\d\\d:\\d\\d GMT")))
        << cookies[1];
    EXPECT_EQ(cookies[2], "full=v; expires=Sun, 01-Jan-2006 00:00:00 GMT; path=/p; domain=example.com; secure");
    r = page("framing");
    EXPECT_EQ(r["Content-Length"], std::to_string(r.body.size())) << "the server frames the response itself";
    EXPECT_FALSE(r.has("Transfer-Encoding"));
    EXPECT_EQ(r.body, "body of framing\nheaders_sent=no\n");
    r = page("bad_status");
    EXPECT_EQ(r.status, 500u);
    EXPECT_TRUE(site->error_log_has("invalid status 99"));
    r = page("auth");
    EXPECT_EQ(r.status, 401u);
    EXPECT_EQ(r["WWW-Authenticate"], "Basic realm=\"shop\"");
    r = must_fetch(get("/headers.php?case=auth", "Authorization: Basic YWxpY2U6c2VjcmV0OndpdGg6Y29sb25z\r\n"));
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r.body, "body of auth\nuser alice, password secret:with:colons, Basic\nheaders_sent=no\n");
    r = page("after_output");
    EXPECT_EQ(r["X-Late"], "yes") << "the response is held until the script ends";
    EXPECT_EQ(r["X-Powered-By"], "PHP/4.3.11");
}

TEST_F(Httpd, OneAccessLogLinePerRequestInTheCombinedFormat)
{
    must_fetch(get("/readme.txt?marker=1", "Referer: http://example.com/\"from\"\r\nUser-Agent: agent \\ 1\r\n"));
    must_fetch("HEAD /params.php?marker=2 HTTP/1.0\r\n\r\n", true);
    must_fetch(get("/missing.txt?marker=3"));
    std::vector<std::string> lines;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lines.size() < 3 && std::chrono::steady_clock::now() < deadline) { /* written after the response */
        lines.clear();
        std::istringstream log(site->access_log());
        for (std::string line; std::getline(log, line);)
            if (contains(line, "marker="))
                lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u) << site->access_log();
    static const std::regex combined(
        R"(127\.0\.0\.1 - - \[\d\d/\w{3}/\d{4}:\d\d:\d\d:\d\d [+-]\d{4}\] "([^"\\]|\\.)*" \d{3} (\d+|-) "([^"\\]|\\.)*" "([^"\\]|\\.)*")");
    for (const std::string &line : lines)
        EXPECT_TRUE(std::regex_match(line, combined)) << line;
    /* two workers write to the log; order the lines by their request */
    std::sort(lines.begin(), lines.end(), [](const std::string &a, const std::string &b) {
        return a.substr(a.find("marker=")) < b.substr(b.find("marker="));
    });
    EXPECT_TRUE(contains(lines[0], "\"GET /readme.txt?marker=1 HTTP/1.1\" 200 11 \"http://example.com/\\\"from\\\"\" \"agent \\\\ 1\""))
        << lines[0];
    EXPECT_TRUE(contains(lines[1], "\"HEAD /params.php?marker=2 HTTP/1.0\" 200 - \"-\" \"-\"")) << lines[1];
    EXPECT_TRUE(contains(lines[2], "\"GET /missing.txt?marker=3 HTTP/1.1\" 404 ")) << lines[2];
}

TEST_F(Httpd, ErrorsShowInThePageAndGoToTheLog)
{
    response r = must_fetch(get("/errors.php"));
    EXPECT_EQ(r.status, 200u);
    std::string root = fs::canonical(site->root).string();
    EXPECT_EQ(r.body, "start\n<br />\n<b>Warning</b>:  Wrong parameter count for strlen() in <b>" + root +
                          "/errors.php</b> on line <b>3</b><br />\nsilenced\n<br />\n<b>Fatal error</b>:  Call to "
                          "undefined function: trigger_missing_function() in <b>" +
                          root + "/errors.php</b> on line <b>6</b><br />\n")
        << r.body;
    EXPECT_TRUE(site->error_log_has("[client 127.0.0.1] PHP Warning:  Wrong parameter count for strlen() in " + root +
                                    "/errors.php on line 3"));
    EXPECT_TRUE(site->error_log_has("PHP Fatal error:  Call to undefined function: trigger_missing_function() in " +
                                    root + "/errors.php on line 6"));
    EXPECT_FALSE(contains(site->error_log(), "errors.php on line 4")) << "a silenced warning is not logged";
}

TEST_F(Httpd, StaticFilesWithTheirTypes)
{
    struct {
        const char *path;
        const char *type;
    } files[] = {{"/style.css", "text/css"},
                 {"/readme.txt", "text/plain"},
                 {"/data.json", "application/json"},
                 {"/app.js", "application/javascript"},
                 {"/page.html", "text/html"},
                 {"/logo.png", "image/png"},
                 {"/blob.unknownext", "application/octet-stream"},
                 {"/link_in.css", "text/css"}};
    for (const auto &f : files) {
        response r = must_fetch(get(f.path));
        std::string expected = read_file(site->root / std::string(f.path).substr(1));
        EXPECT_EQ(r.status, 200u) << f.path;
        EXPECT_EQ(r["Content-Type"], f.type) << f.path;
        EXPECT_EQ(r.body, expected) << f.path;
        EXPECT_EQ(r["Content-Length"], std::to_string(expected.size())) << f.path;
        response head = must_fetch("HEAD " + std::string(f.path) + " HTTP/1.1\r\nHost: x\r\n\r\n", true);
        EXPECT_EQ(head.status, 200u);
        EXPECT_EQ(head["Content-Length"], std::to_string(expected.size())) << "HEAD has GET's length";
        EXPECT_TRUE(head.body.empty());
        response again = must_fetch(get(f.path, "If-Modified-Since: " + r["Last-Modified"] + "\r\n"));
        EXPECT_EQ(again.status, 304u) << f.path;
        EXPECT_TRUE(again.body.empty());
    }
    response head = must_fetch("HEAD /params.php HTTP/1.1\r\nHost: x\r\n\r\n", true);
    EXPECT_EQ(head.status, 200u);
    EXPECT_GT(std::stoul(head["Content-Length"]), 100u) << "a script's HEAD has its GET's length";
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(must_fetch(post("/style.css", "a=1")).status, 405u);
}

TEST_F(Httpd, DirectoriesIndexesAndMissingFiles)
{
    EXPECT_EQ(must_fetch(get("/")).body, "root index");
    EXPECT_EQ(must_fetch(get("/sub/")).body, "<p>sub index</p>\n");
    response r = must_fetch(get("/sub?x=1"));
    EXPECT_EQ(r.status, 301u);
    EXPECT_EQ(r["Location"], "/sub/?x=1");
    EXPECT_EQ(must_fetch(get("/noindex/")).status, 403u) << "no index, no listing";
    EXPECT_EQ(must_fetch(get("/sub/UPPER.PHP")).body, "upper-case extension runs") << "never served as source";
    for (const char *missing : {"/missing.html", "/missing.php", "/sub/missing/", "/readme.txt/extra",
                                "/%252e%252e/readme.txt"}) {
        response m = must_fetch(get(missing));
        EXPECT_EQ(m.status, 404u) << missing;
        EXPECT_EQ(m["Content-Type"], "text/html");
        EXPECT_TRUE(contains(m.body, "Not Found")) << missing;
    }
    EXPECT_EQ(must_fetch(get("/fifo.txt")).status, 403u) << "only regular files are read";
}

TEST_F(Httpd, EveryTraversalIsRefusedAndNothingOutsideIsRead)
{
    for (const char *target :
         {"/../outside/secret.txt", "/%2e%2e/outside/secret.txt", "/%2E%2E/outside/secret.txt",
          "/sub/../../outside/secret.txt", "/sub/..%2f..%2foutside/secret.txt", "/sub/%2e%2e%2F%2e%2e/outside/secret.txt",
          "/./../outside/secret.txt", "/link_out/secret.txt", "/link_out/secret.php", "/link_file", "/.hidden",
          "/sub/../.hidden", "http://localhost/../outside/secret.txt", "/link_out/", "/link_out", "/idx/"}) {
        response r = must_fetch(get(target));
        EXPECT_EQ(r.status, 403u) << target;
        EXPECT_FALSE(contains(r.body, "SECRET")) << target;
    }
    for (const char *target : {"/%00", "/a%zz", "*", "/readme.txt%"}) {
        response r = must_fetch(get(target));
        EXPECT_EQ(r.status, 400u) << target;
    }
}

TEST_F(Httpd, MalformedAndOversizedRequests)
{
    struct {
        std::string raw;
        unsigned status;
    } cases[] = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nBad Header Line\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n\r\n", 400}, /* HTTP/1.1 without Host */
        {"GET / HTTP/3.0\r\nHost: x\r\n\r\n", 505},
        {"POST /params.php HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n", 400},
        {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
        {"POST /params.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n", 413},
        {"POST /params.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10000\r\n" +
             std::string(65536, 'c') + "\r\n10000\r\n" + std::string(65536, 'c') + "\r\n0\r\n\r\n",
         413},
        {"GET / HTTP/1.1\r\nHost: x\r\nExpect: something-else\r\n\r\n", 417},
    };
    for (const auto &c : cases) {
        connection conn(site->port);
        conn.send(c.raw);
        std::optional<response> r = conn.read();
        ASSERT_TRUE(r.has_value()) << c.raw.substr(0, 60) << " " << conn.last_error.message();
        EXPECT_EQ(r->status, c.status) << c.raw.substr(0, 60);
        EXPECT_EQ((*r)["Connection"], "close") << c.raw.substr(0, 60);
        EXPECT_EQ((*r)["Content-Length"], std::to_string(r->body.size()));
        EXPECT_TRUE(conn.closed_within(5000)) << c.raw.substr(0, 60);
    }
    /* a body that fits arrives after 100 Continue */
    connection conn(site->port);
    conn.send("POST /params.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 5\r\n\r\n");
    std::optional<response> go_on = conn.read(true);
    ASSERT_TRUE(go_on.has_value());
    EXPECT_EQ(go_on->status, 100u);
    conn.send("a=xyz");
    std::optional<response> r = conn.read();
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(contains(r->body, "[a] => xyz"));
}

TEST_F(Httpd, KeepAliveServesManyRequestsOnOneConnection)
{
    connection conn(site->port);
    std::set<std::string> pids;
    for (int i = 0; i < 5; i++) {
        ASSERT_TRUE(conn.send(get("/pid.php")));
        std::optional<response> r = conn.read();
        ASSERT_TRUE(r.has_value()) << i;
        EXPECT_TRUE(r->keep_alive);
        pids.insert(r->body);
    }
    EXPECT_EQ(pids.size(), 1u) << "one worker serves a connection";
    /* requests sent back to back are answered in order */
    ASSERT_TRUE(conn.send(get("/readme.txt") + get("/pid.php") + get("/headers.php?case=status")));
    EXPECT_EQ(conn.read()->body, "plain text\n");
    EXPECT_EQ(conn.read()->body, *pids.begin());
    EXPECT_EQ(conn.read()->status, 404u);
    /* an idle connection is closed after the keep-alive timeout (2 s) */
    EXPECT_TRUE(conn.closed_within(6000));

    connection old(site->port);
    old.send("GET /readme.txt HTTP/1.0\r\n\r\n");
    std::optional<response> r = old.read();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->version, 10);
    EXPECT_FALSE(r->keep_alive);
    EXPECT_TRUE(old.closed_within(5000)) << "HTTP/1.0 without keep-alive closes";

    connection closing(site->port);
    closing.send(get("/pid.php", "Connection: close\r\n"));
    r = closing.read();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ((*r)["Connection"], "close");
    EXPECT_TRUE(closing.closed_within(5000));

    connection slow(site->port);
    slow.send("GET /readme.txt HTTP/1.1\r\nHo");
    r = slow.read();
    ASSERT_TRUE(r.has_value()) << "a header that does not finish in time gets 408";
    EXPECT_EQ(r->status, 408u);
}

TEST_F(Httpd, TimeLimitEndsRunawayScriptsAndTheWorkerGoesOn)
{
    std::string root = fs::canonical(site->root).string();
    auto start = std::chrono::steady_clock::now();
    response r = must_fetch(get("/loop.php"));
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r.body, "partial output\n<br />\n<b>Fatal error</b>:  Maximum execution time of 1 second exceeded in <b>" +
                          root + "/loop.php</b> on line <b>2</b><br />\n");
    r = must_fetch(get("/sleepy.php"));
    EXPECT_TRUE(contains(r.body, "going to sleep\n<br />\n<b>Fatal error</b>:  Maximum execution time of 1 second"))
        << r.body;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(site->error_log_has("PHP Fatal error:  Maximum execution time of 1 second exceeded in " + root +
                                    "/loop.php on line 2"));
    /* both workers still serve, and nobody was replaced */
    std::string log = site->error_log();
    EXPECT_FALSE(contains(log, "killed")) << log;
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(must_fetch(get("/")).body, "root index");
}

TEST_F(Httpd, ACrashedWorkerIsReplacedAndTheServerGoesOn)
{
    for (int sig : {9, 11}) {
        connection conn(site->port);
        conn.send(get("/crash.php?signal=" + std::to_string(sig)));
        EXPECT_FALSE(conn.read().has_value()) << "the worker died before it could answer";
        EXPECT_TRUE(site->error_log_has("was killed by signal " + std::to_string(sig))) << site->error_log();
    }
    /* Two connections at once are served by two workers: both were
     * replaced (the second perhaps after a second's pause). */
    std::set<std::string> pids;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pids.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        connection a(site->port), b(site->port);
        a.send(get("/nap.php?ms=300"));
        b.send(get("/nap.php?ms=300"));
        std::optional<response> ra = a.read(), rb = b.read();
        ASSERT_TRUE(ra.has_value() && rb.has_value());
        pids = {ra->body, rb->body};
    }
    EXPECT_EQ(pids.size(), 2u);
    EXPECT_EQ(must_fetch(get("/")).body, "root index");
}

/* The demo site prints the same pages with the extension as without it
 * (where plain PHP stands in for its functions), apart from the parts that
 * report on the caches. */
TEST(HttpdDemoSite, SamePagesWithAndWithoutTheExtension)
{
    server with, without;
    fs::remove(with.root);
    fs::remove(without.root);
    fs::create_directory_symlink(BRISKO_DEMO_SITE, with.root);
    fs::create_directory_symlink(BRISKO_DEMO_SITE, without.root);
    with.start({"--workers", "1"});
    without.start({"--workers", "1", "-n"});
    static const std::regex reports("<p class=\"now\">[^<]*</p>|<p class=\"origin\"[^\n]*</p>|<footer[^]*</footer>");
    const std::string requests[] = {
        get("/"), get("/catalogue.php"), get("/catalogue.php?page=5"), get("/catalogue.php?page=999"),
        get("/catalogue.php?page=-3&x[]=1"), get("/contact.php"),
        post("/contact.php", "name=%3Cb%3EAnn%3C%2Fb%3E&email=ann%40example.com&message=Hi+%22there%22%0D%0Abye"),
        post("/contact.php", "name=&email=nowhere&message="), get("/style.css"), get("/missing.php")};
    for (int round = 0; round < 2; round++) /* compiled and parsed, then from the caches */
        for (const std::string &request : requests) {
            std::optional<response> a = fetch(with.port, request), b = fetch(without.port, request);
            ASSERT_TRUE(a && b) << request;
            EXPECT_EQ(a->status, b->status) << request;
            std::string left = std::regex_replace(a->body, reports, "");
            std::string right = std::regex_replace(b->body, reports, "");
            EXPECT_EQ(left, right) << request;
            EXPECT_GT(left.size(), 100u) << request;
        }
    EXPECT_EQ(with.error_log().find("PHP "), std::string::npos) << with.error_log();
    EXPECT_EQ(without.error_log().find("PHP "), std::string::npos) << without.error_log();
}

/* SIGHUP replaces every worker, SIGTERM stops the server; a request in
 * progress finishes either way. */
TEST(HttpdSignals, GracefulRestartAndStopFinishTheRequestInProgress)
{
    server s;
    s.put("nap.php", "<?php usleep((int)$_GET['ms'] * 1000); echo 'rested ', posix_getpid();\n");
    s.start({"--workers", "2"});
    auto two_pids = [&] {
        connection a(s.port), b(s.port);
        a.send(get("/nap.php?ms=200"));
        b.send(get("/nap.php?ms=200"));
        std::optional<response> ra = a.read(), rb = b.read();
        return std::set<std::string>{ra ? ra->body : "", rb ? rb->body : ""};
    };
    std::set<std::string> before = two_pids();
    ASSERT_EQ(before.size(), 2u);

    connection busy(s.port);
    busy.send(get("/nap.php?ms=1500"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(s.pid, SIGHUP);
    std::optional<response> r = busy.read();
    ASSERT_TRUE(r.has_value()) << "the request in progress was answered";
    EXPECT_TRUE(before.count(r->body)) << "by the old worker";
    EXPECT_EQ((*r)["Connection"], "close") << "which then ended";
    ASSERT_TRUE(s.error_log_has("restarting the workers gracefully"));
    std::set<std::string> after;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do
        after = two_pids();
    while ((after.size() < 2 || after.count(*before.begin()) || after.count(*before.rbegin())) &&
           std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(after.size(), 2u);
    for (const std::string &pid : after)
        EXPECT_EQ(before.count(pid), 0u) << "a new worker: " << pid;

    connection last(s.port);
    last.send(get("/nap.php?ms=1000"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(s.pid, SIGTERM);
    r = last.read();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->body.substr(0, 7), "rested ");
    EXPECT_EQ(s.stop(15), 0);
    EXPECT_NE(s.error_log().find("stopped"), std::string::npos);
}

/* A worker that cannot start (here: an extension that is no shared object)
 * stops the server instead of being started again and again. */
TEST(HttpdStartup, AWorkerThatCannotStartStopsTheServer)
{
    server s;
    write_file(s.dir / "broken.so", "not a shared object");
    s.start({"--workers", "2", "-z", (s.dir / "broken.so").string()});
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t done = 0;
    while ((done = waitpid(s.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(done, s.pid) << s.error_log();
    s.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    std::string log = s.error_log();
    EXPECT_NE(log.find("broken.so"), std::string::npos) << log;
    EXPECT_NE(log.find("it could not start; stopping the server"), std::string::npos) << log;
}

/* The command line: --help lists every option and exits 0; a wrong command
 * line is refused before anything starts, with a message naming what is
 * wrong, the help text and status 1. */
TEST(HttpdCommandLine, HelpAndWrongCommandLines)
{
    struct outcome {
        std::string output;
        int status;
    };
    auto run = [](const std::string &args) {
        std::string command = std::string("'") + BRISKO_HTTPD_PATH + "' " + args + " 2>&1";
        outcome r{"", -1};
        FILE *out = popen(command.c_str(), "r");
        if (!out)
            return r;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out)) > 0)
            r.output.append(buf, n);
        int status = pclose(out);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    };

    outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: brisko-httpd --docroot DIR [options]\n", 0), 0u) << help.output;
    for (const char *option : {"--docroot DIR", "--listen HOST:PORT", "--workers N", "-z FILE", "-n ", "-d NAME=VALUE",
                               "--access-log FILE", "--error-log FILE", "--max-requests N", "--keepalive-timeout S",
                               "--timeout S", "--max-body BYTES", "--help"})
        EXPECT_NE(help.output.find(std::string("\n  ") + option), std::string::npos) << option;
    EXPECT_NE(help.output.find("(default 127.0.0.1:8080)"), std::string::npos) << help.output;

    const std::pair<const char *, const char *> wrong[] = {
        {"--workers 2", "brisko-httpd: --docroot is required\n"},
        {"--docroot . --workers 0", "brisko-httpd: --workers: "},
        {"--docroot . --timeout 0", "brisko-httpd: --timeout: "},
        {"--docroot . --no-such-option", "--no-such-option"},
        {"--docroot . -n -z ./some.so", "brisko-httpd: -n and -z exclude each other\n"},
        {"--docroot . -d html_errors", "brisko-httpd: -d needs name=value, not \"html_errors\"\n"},
        {"--docroot . -d no_such_setting=1", "brisko-httpd: bad setting -d no_such_setting=1\n"},
    };
    for (const auto &[args, message] : wrong) {
        outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << args << "\n" << r.output;
        EXPECT_EQ(r.output.find("serving"), std::string::npos) << args;
    }
}
