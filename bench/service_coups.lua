-- wrk script of bench/service_coups_wrk.sh: each thread is one member's table on one connection,
-- dealing coup after coup (a Banker bet of 1,000) and taking a new shoe, cut at 250, at the end of
-- each shoe, as the game does. Members t1..tN@example.com with the password "password1". The
-- script's argument, when given, is a pause in milliseconds before each request of a table; the
-- tables then start at random moments within the first pause, as tables do, not all at once.
local threads = {}

function setup(thread)
  table.insert(threads, thread)
  thread:set("member", #threads)
end

function init(args)
  pause = tonumber(args[1]) or 0
  if pause == 0 then
    delay = nil  -- wrk then sends the next request at once, with no timer between
  end
  math.randomseed(member)
  started = false
  auth = "id=t" .. member .. "%40example.com&mqyxx=password1"
  state, shoe, coup = "new", "0", 0
  coups, shoes, refused = 0, 0, 0
end

function delay()
  if not started then
    started = true
    return math.random(0, pause)
  end
  return pause
end

function request()
  if state == "new" then
    return wrk.format("GET", "/shoe_new.php?" .. auth)
  elseif state == "cut" then
    return wrk.format("GET", "/shoe_cut.php?" .. auth .. "&shoe=" .. shoe .. "&cut=250")
  end
  return wrk.format("GET", "/coup_deal.php?" .. auth .. "&shoe=" .. shoe .. "&coup=" .. (coup + 1) ..
                    "&p1cash=0&b1cash=1000&p2cash=0&b2cash=0&p3cash=0&b3cash=0&picture_cash=0")
end

function response(status, headers, body)
  if body:sub(1, 3) ~= "ok\n" then
    refused = refused + 1
    state = "new"
    return
  end
  if state == "new" then
    shoe = body:match("shoe=(%d+)")
    shoes = shoes + 1
    state = "cut"
  elseif state == "cut" then
    state, coup = "deal", 0
  else
    coup = coup + 1
    coups = coups + 1
    if tonumber(body:match("left=(%d+)")) < 7 then
      state = "new"
    end
  end
end

function done(summary, latency, requests)
  local c, s, r = 0, 0, 0
  for _, thread in ipairs(threads) do
    c = c + thread:get("coups")
    s = s + thread:get("shoes")
    r = r + thread:get("refused")
  end
  io.write(string.format("tables %d coups %d shoes %d refused %d p50 %.2f p99 %.2f max %.2f rps %.0f\n", #threads,
                         c, s, r, latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000,
                         summary.requests / (summary.duration / 1e6)))
end
