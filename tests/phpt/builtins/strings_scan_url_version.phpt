--TEST--
sscanf formats and results; parse_url, parse_str and the URL codecs; version_compare, uniqid; sprintf's length modifier, unknown conversions and vsprintf
--ARGS--
-n
--FILE--
<?php
var_dump(sscanf("age: 25 name: Bob Smith", "age: %d name: %s %s"));
var_dump(sscanf("12 apples", "%d %s %s"), sscanf("id=0x1F;oct=017;dec=9", "id=%i;oct=%i;dec=%i"), sscanf("ff FF 777 -12", "%x %X %o %u"));
var_dump(sscanf("3.25e2 1.5.6 -7e", "%f %f %f"), sscanf("abc123def", "%[a-z]%d%[^0-9]"), sscanf("]-x", "%[]-]%s"), sscanf("hello", "%3s%s"), sscanf("  x  y", "%c%c%c"));
var_dump(sscanf("1 2 3", "%*d %d %n%d"), sscanf("a b", "%2\$s %1\$s"), sscanf("2024-01-05", "%4d-%2d-%2d"));
$count = sscanf("Jan 5 2004", "%s %d %d", $month, $day, $year);
var_dump($count, $month, $day, $year);
var_dump(sscanf("only", "%s %s", $first, $second), $first, $second);
var_dump(sscanf("", "%d"), sscanf("", "%d", $none), $none, sscanf("x", "%d"), sscanf("5", "%d%%"), sscanf("5%", "%d%%"));
var_dump(sscanf("a", "%y"), sscanf("a", "%[ab"), sscanf("1", "%d %d", $one), sscanf("1", "%d", $one, $two), sscanf("1 2", "%d %1\$d"), sscanf("1", "%2\$d %2\$d"), sscanf("1", "%300\$d"), sscanf("x"));

echo "-- URLs\n";
print_r(parse_url("http://user:secret@www.example.com:8080/dir/page.php?a=1&b[]=2#top"));
print_r(parse_url("https://example.com"));
print_r(parse_url("ftp://ftp.example.com/pub/"));
print_r(parse_url("/just/a/path.html?q=1"));
print_r(parse_url("mailto:someone@example.com"));
print_r(parse_url("//host.example/x"));
print_r(parse_url("http://[::1]:8000/ipv6"));
var_dump(parse_url("http:"), parse_url("http://host:99999/"), parse_url("file:///etc/hosts"), parse_url("http://a\0b.com/"));
parse_str("name=Jo+Bloggs&tags[]=a&tags[]=b%20c&a.b=dot&c d=space&m[x][y]=1&m[x][]=2&n[5]=five&empty=&flag&%41=%42&q[=open&  lead=1&=noname");
var_dump($name, $tags, $a_b, $c_d, $m, $n, $empty, $flag, $A, $q_, $lead);
parse_str("x=1&x=2&y[]=3&y[a]=4", $into);
var_dump($into);
$keep = "old";
parse_str("", $keep);
var_dump($keep);
function local_scope() { parse_str("v=local&GLOBALS=x&this=y"); return isset($v) ? $v : "missing"; }
var_dump(local_scope(), isset($v));
var_dump(urlencode("a b&c=d/e?f~g.h-i_j*k"), rawurlencode("a b+c~d"), urldecode("a+b%20c%2"), rawurldecode("a+b%20c%zz"), urlencode(""), urldecode("%41%4a%4A"));

echo "-- versions\n";
foreach (array(array("5.2", "5.10"), array("1.0rc1", "1.0"), array("1.0RC1", "1.0rc1"), array("1.0", "1.0.0"), array("1.0pl1", "1.0"), array("1.0-dev", "1.0alpha"), array("1.0a", "1.0b"), array("1.0beta", "1.0RC"), array("4.3.2", "4.3.10"), array("1.0.0", "1.0"), array("", ""), array("", "1"), array("1.0#2", "1.0"), array("1_0+1", "1.0.1"), array("1.0x", "1.0")) as $pair) {
    echo $pair[0], " vs ", $pair[1], ": ", version_compare($pair[0], $pair[1]), "\n";
}
var_dump(version_compare("4.3.2", "4.3.10", "<"), version_compare("4.3.2", "4.3.10", "lt"), version_compare("1.0", "1.0", "eq"), version_compare("1.0", "1.0", "=="), version_compare("2", "1", "ge"), version_compare("1", "2", "ne"), version_compare("1", "2", "<>"), version_compare("1", "2", "bogus"), version_compare("1"));
$a = uniqid("");
$b = uniqid("");
var_dump(strlen($a), $a != $b, strncmp(uniqid("pre_"), "pre_", 4), strlen(uniqid("x", true)) > 14, uniqid(), uniqid(str_repeat("p", 115)));

echo "-- sprintf\n";
var_dump(sprintf("[%ld] [%5.1lf] [%ls] [%lx]", 42, 3.14159, "str", 255), sprintf("[%y|%s]", "eaten", "shown"), sprintf("%0\$s", 1), sprintf("%99999999999s", "x"));
var_dump(vsprintf("%2\$s %1\$s %s", array("a", "b")), vsprintf("%d-%d", "5"), vsprintf("%s/%s", array("k" => "x", "y")), vsprintf("%s", array()), vsprintf("%d"));
$n = vprintf("[%s|%05.1f]\n", array("v", 2.25));
var_dump($n);
--EXPECTF--
array(3) {
  [0]=>
  int(25)
  [1]=>
  string(3) "Bob"
  [2]=>
  string(5) "Smith"
}
array(3) {
  [0]=>
  int(12)
  [1]=>
  string(6) "apples"
  [2]=>
  NULL
}
array(3) {
  [0]=>
  int(31)
  [1]=>
  int(15)
  [2]=>
  int(9)
}
array(4) {
  [0]=>
  int(255)
  [1]=>
  int(255)
  [2]=>
  int(511)
  [3]=>
  string(20) "18446744073709551604"
}
array(3) {
  [0]=>
  float(325)
  [1]=>
  float(1.5)
  [2]=>
  float(0.6)
}
array(3) {
  [0]=>
  string(3) "abc"
  [1]=>
  int(123)
  [2]=>
  string(3) "def"
}
array(2) {
  [0]=>
  string(2) "]-"
  [1]=>
  string(1) "x"
}
array(2) {
  [0]=>
  string(3) "hel"
  [1]=>
  string(2) "lo"
}
array(3) {
  [0]=>
  string(1) " "
  [1]=>
  string(1) " "
  [2]=>
  string(1) "x"
}
array(3) {
  [0]=>
  int(2)
  [1]=>
  int(4)
  [2]=>
  int(3)
}
array(2) {
  [0]=>
  string(1) "b"
  [1]=>
  string(1) "a"
}
array(3) {
  [0]=>
  int(2024)
  [1]=>
  int(1)
  [2]=>
  int(5)
}
int(3)
string(3) "Jan"
int(5)
int(2004)
int(1)
string(4) "only"
NULL
NULL
int(-1)
NULL
array(1) {
  [0]=>
  NULL
}
array(1) {
  [0]=>
  int(5)
}
array(1) {
  [0]=>
  int(5)
}

Warning: sscanf(): Bad scan conversion character "y" in %s on line 10

Warning: sscanf(): Unmatched [ in format string in %s on line 10

Warning: sscanf(): Different numbers of variable names and field specifiers in %s on line 10

Warning: sscanf(): Variable is not assigned by any conversion specifiers in %s on line 10

Warning: sscanf(): cannot mix "%" and "%n$" conversion specifiers in %s on line 10

Warning: sscanf(): Variable is assigned by multiple "%n$" conversion specifiers in %s on line 10

Warning: sscanf(): "%n$" argument index out of range in %s on line 10

Warning: Wrong parameter count for sscanf() in %s on line 10
NULL
NULL
int(-1)
int(-1)
NULL
NULL
NULL
NULL
-- URLs
Array
(
    [scheme] => http
    [host] => www.example.com
    [port] => 8080
    [user] => user
    [pass] => secret
    [path] => /dir/page.php
    [query] => a=1&b[]=2
    [fragment] => top
)
Array
(
    [scheme] => https
    [host] => example.com
    [path] => 
)
Array
(
    [scheme] => ftp
    [host] => ftp.example.com
    [path] => /pub/
)
Array
(
    [path] => /just/a/path.html
    [query] => q=1
)
Array
(
    [scheme] => mailto
    [path] => someone@example.com
)
Array
(
    [host] => host.example
    [path] => /x
)
Array
(
    [scheme] => http
    [host] => ::1
    [port] => 8000
    [path] => /ipv6
)

Warning: parse_url(http:): Unable to parse url. in %s on line 20

Warning: parse_url(http://host:99999/): Unable to parse url. in %s on line 20

Warning: parse_url(file:///etc/hosts): Unable to parse url. in %s on line 20
bool(false)
bool(false)
bool(false)
array(3) {
  ["scheme"]=>
  string(4) "http"
  ["host"]=>
  string(1) "a"
  ["path"]=>
  string(0) ""
}
string(9) "Jo Bloggs"
array(2) {
  [0]=>
  string(1) "a"
  [1]=>
  string(3) "b c"
}
string(3) "dot"
string(5) "space"
array(1) {
  ["x"]=>
  array(2) {
    ["y"]=>
    string(1) "1"
    [0]=>
    string(1) "2"
  }
}
array(1) {
  [5]=>
  string(4) "five"
}
string(0) ""
string(0) ""
string(1) "B"
string(4) "open"
string(1) "1"
array(2) {
  ["x"]=>
  string(1) "2"
  ["y"]=>
  array(2) {
    [0]=>
    string(1) "3"
    ["a"]=>
    string(1) "4"
  }
}
array(0) {
}
string(5) "local"
bool(false)
string(33) "a+b%26c%3Dd%2Fe%3Ff%7Eg.h-i_j%2Ak"
string(13) "a%20b%2Bc%7Ed"
string(7) "a b c%2"
string(8) "a+b c%zz"
string(0) ""
string(3) "AJJ"
-- versions
5.2 vs 5.10: -1
1.0rc1 vs 1.0: -1
1.0RC1 vs 1.0rc1: 0
1.0 vs 1.0.0: -1
1.0pl1 vs 1.0: 1
1.0-dev vs 1.0alpha: -1
1.0a vs 1.0b: -1
1.0beta vs 1.0RC: -1
4.3.2 vs 4.3.10: -1
1.0.0 vs 1.0: 1
 vs : 0
 vs 1: -1
1.0#2 vs 1.0: 1
1_0+1 vs 1.0.1: 0
1.0x vs 1.0: -1

Warning: Wrong parameter count for version_compare() in %s on line 36
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
NULL
NULL

Warning: Wrong parameter count for uniqid() in %s on line 39

Warning: uniqid(): The prefix to uniqid should not be more than 114 characters. in %s on line 39
int(13)
bool(true)
int(0)
bool(true)
NULL
NULL
-- sprintf

Warning: sprintf(): Zero is not a valid argument number in %s on line 42

Warning: sprintf(): Result is too big in %s on line 42
string(23) "[42] [  3.1] [str] [ff]"
string(8) "[|shown]"
bool(false)
bool(false)

Warning: vsprintf(): Too few arguments in %s on line 43

Warning: vsprintf(): Too few arguments in %s on line 43

Warning: Wrong parameter count for vsprintf() in %s on line 43
string(5) "b a a"
bool(false)
string(3) "x/y"
bool(false)
NULL
[v|002.3]
int(10)
